// The dialogs' template against the settings table: every control a row names
// is in the template of the row's dialog, as the control class its form needs.
// A control left out of the template would read back as unchecked or empty,
// and pressing OK would store that into the setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "settings/SettingsTable.h"
#include "settings/SetupPages.h"

using namespace orbisight;

namespace {

std::string ReadSource(const char* relative)
{
    std::ifstream in(std::string(ORBISIGHT_SOURCE_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The control numbers as the shared header defines them, in its order.
std::vector<std::pair<int, std::string>> ControlDefines()
{
    std::vector<std::pair<int, std::string>> defines;
    std::istringstream lines(ReadSource("src/settings/SetupControls.h"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string define, name, number;
        if (words >> define >> name >> number && define == "#define") defines.emplace_back(std::atoi(number.c_str()), name);
    }
    return defines;
}

// The control numbers by name.
std::map<int, std::string> ControlNames()
{
    std::map<int, std::string> names;
    for (const auto& [number, name] : ControlDefines()) names[number] = name;
    return names;
}

struct TemplateControl {
    std::string statement;  // EDITTEXT, AUTOCHECKBOX, ...
    std::string name;       // its id as written: a name, a number or -1
    int x = 0, y = 0, w = 0, h = 0;
    std::string text;
};

std::string Trimmed(const std::string& field)
{
    const std::size_t a = field.find_first_not_of(" \t");
    const std::size_t b = field.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : field.substr(a, b - a + 1);
}

// The controls of one dialog of the template, in its order, between the
// dialog's BEGIN and END: STATEMENT ["text",] NAME, x, y, w, h [, style]
// (CONTROL "text", NAME, class, style, x, y, w, h).
std::vector<TemplateControl> TemplateStatements(const std::string& dialog)
{
    std::vector<TemplateControl> controls;
    std::istringstream lines(ReadSource("src/ui/Orbisight.rc"));
    std::string line;
    bool inside = false, begun = false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (!inside) {
            inside = first == dialog && line.find("DIALOG") != std::string::npos;
            continue;
        }
        if (first == "BEGIN") begun = true;
        if (first == "END" && begun) break;
        if (!begun || first.empty() || first == "BEGIN") continue;
        TemplateControl c;
        c.statement = first;
        std::string rest = line.substr(line.find(first) + first.size());
        const std::size_t quote = rest.rfind('"');
        const std::size_t open = rest.find('"');
        if (quote != std::string::npos && c.statement != "CONTROL") {
            c.text = rest.substr(open + 1, quote - open - 1);
            rest = rest.substr(rest.find(',', quote) + 1);
        } else if (c.statement == "CONTROL") {
            rest = rest.substr(rest.find(',') + 1);  // past the text, before the class's quotes
        }
        std::vector<std::string> fields;
        std::istringstream parts(rest);
        std::string field;
        while (std::getline(parts, field, ',')) fields.push_back(Trimmed(field));
        const std::size_t at = c.statement == "CONTROL" ? 3 : 1;
        if (fields.size() < at + 4) continue;
        c.name = fields[0];
        c.x = std::atoi(fields[at].c_str());
        c.y = std::atoi(fields[at + 1].c_str());
        c.w = std::atoi(fields[at + 2].c_str());
        c.h = std::atoi(fields[at + 3].c_str());
        controls.push_back(c);
    }
    return controls;
}

// The dialog's size as its header gives it.
std::pair<int, int> DialogSize(const std::string& dialog)
{
    std::istringstream lines(ReadSource("src/ui/Orbisight.rc"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first, kind;
        int x = 0, y = 0, w = 0, h = 0;
        char comma = 0;
        if (words >> first >> kind && first == dialog && kind == "DIALOG" &&
            words >> x >> comma >> y >> comma >> w >> comma >> h) {
            return {w, h};
        }
    }
    return {0, 0};
}

// The controls of one dialog of the template: control name -> its statement
// (EDITTEXT, AUTOCHECKBOX, ...), between the dialog's BEGIN and END.
std::map<std::string, std::string> TemplateControls(const std::string& dialog)
{
    std::map<std::string, std::string> controls;
    for (const TemplateControl& c : TemplateStatements(dialog)) controls[c.name] = c.statement;
    return controls;
}
}  // namespace

// Two controls of one number in a dialog read and write each other's value
// (the first found answers for both): every number names one control.
TEST(DialogTemplate, EveryControlNumberIsGivenOnce)
{
    std::map<int, std::string> seen;
    for (const auto& [number, name] : ControlDefines()) {
        const auto [at, fresh] = seen.emplace(number, name);
        EXPECT_TRUE(fresh) << name << " and " << at->second << " are both " << number;
    }
    EXPECT_FALSE(seen.empty());
}

TEST(DialogTemplate, EveryControlTheSettingsNameIsInItsDialogAsItsForm)
{
    const std::map<int, std::string> names = ControlNames();
    const std::map<std::string, std::string> dialogs[] = {TemplateControls("IDD_SETUP"),
                                                          TemplateControls("IDD_TRACKER")};
    ASSERT_FALSE(dialogs[0].empty());
    ASSERT_FALSE(dialogs[1].empty());
    int checked = 0;
    for (const SettingRow& row : kSettingRows) {
        const SetupField& f = row.setup;
        if (f.form == SetupForm::kNone) continue;
        const auto& controls = dialogs[f.dialog == SettingsDialog::kHeadTracker ? 1 : 0];
        std::vector<int> ids;
        const char* statement = "";
        switch (f.form) {
        case SetupForm::kEdit: ids = {f.control}; statement = "EDITTEXT"; break;
        case SetupForm::kCheck: ids = {f.control}; statement = "AUTOCHECKBOX"; break;
        case SetupForm::kChoice:
            for (int i = 0; i < f.places; ++i) ids.push_back(f.control + i);
            statement = "AUTORADIOBUTTON";
            break;
        case SetupForm::kNone: break;
        }
        for (int id : ids) {
            const auto name = names.find(id);
            ASSERT_NE(names.end(), name) << row.name << ": control " << id << " has no name in SetupControls.h";
            const auto control = controls.find(name->second);
            ASSERT_NE(controls.end(), control) << row.name << ": " << name->second << " is not in its dialog's template";
            EXPECT_EQ(statement, control->second) << row.name << ": " << name->second;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// The setup dialog's pages against its template. A control with no page
// (a label left at -1 among them) shows on every page, over the others'
// controls; a page's control missing from the template is read back empty.
// Within a page nothing may overlap but a frame round what it holds, and
// every page stays between the tab strip and the OK row, inside the dialog.
TEST(DialogTemplate, EverySetupControlIsOnOnePageAndThePagesDoNotCollide)
{
    const std::map<int, std::string> names = ControlNames();
    std::map<std::string, int> pageOf;  // control name -> page
    for (const SetupControlPage& p : kSetupControlPages) {
        const auto name = names.find(p.control);
        ASSERT_NE(names.end(), name) << "control " << p.control << " has no name in SetupControls.h";
        EXPECT_TRUE(pageOf.emplace(name->second, static_cast<int>(p.page)).second) << name->second << " twice";
    }
    for (const SettingRow& row : kSettingRows) {
        const SetupField& f = row.setup;
        if (f.form == SetupForm::kNone || f.dialog != SettingsDialog::kSetup) continue;
        const int buttons = f.form == SetupForm::kChoice ? f.places : 1;
        for (int i = 0; i < buttons; ++i) {
            EXPECT_GE(SetupPageOf(f.control + i), 0) << row.name << ": control " << f.control + i << " has no page";
        }
    }
    for (int field : {IDC_LOOKAT_LATITUDE, IDC_LOOKAT_LONGITUDE, IDC_LOOKAT_ALTITUDE}) {
        EXPECT_GE(SetupPageOf(field), 0) << "padlock field " << field;
    }

    const std::vector<TemplateControl> controls = TemplateStatements("IDD_SETUP");
    ASSERT_FALSE(controls.empty());
    const auto [width, height] = DialogSize("IDD_SETUP");
    int pagesTop = 0, pagesBottom = height;
    std::map<std::string, int> inTemplate;
    for (const TemplateControl& c : controls) {
        ++inTemplate[c.name];
        if (c.name == "IDC_SETUP_PAGES") pagesTop = c.y + c.h;
        if (c.name == "IDOK") pagesBottom = c.y;
    }
    for (const auto& [name, page] : pageOf) EXPECT_EQ(1u, inTemplate.count(name)) << name << " is not in the template";
    ASSERT_GT(pagesTop, 0) << "no tab strip";

    std::vector<const TemplateControl*> paged;
    for (const TemplateControl& c : controls) {
        if (c.name == "IDC_SETUP_PAGES" || c.name == "IDOK" || c.name == "IDCANCEL") continue;
        const auto page = pageOf.find(c.name);
        if (page == pageOf.end()) {
            ADD_FAILURE() << c.statement << " \"" << c.text << "\" (" << c.name << ") is on no page";
            continue;
        }
        EXPECT_TRUE(c.x >= 0 && c.y >= pagesTop && c.x + c.w <= width && c.y + c.h <= pagesBottom)
            << c.name << " \"" << c.text << "\" at " << c.x << "," << c.y << " " << c.w << "x" << c.h
            << " is outside its page's room";
        paged.push_back(&c);
    }
    const auto contains = [](const TemplateControl& outer, const TemplateControl& inner) {
        return outer.statement == "GROUPBOX" && inner.x >= outer.x && inner.y >= outer.y &&
               inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
    };
    for (std::size_t i = 0; i < paged.size(); ++i) {
        for (std::size_t j = i + 1; j < paged.size(); ++j) {
            const TemplateControl& a = *paged[i];
            const TemplateControl& b = *paged[j];
            if (pageOf[a.name] != pageOf[b.name]) continue;
            const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
            EXPECT_TRUE(!overlap || contains(a, b) || contains(b, a))
                << "\"" << a.text << "\" (" << a.name << ") and \"" << b.text << "\" (" << b.name << ") overlap";
        }
    }
}
