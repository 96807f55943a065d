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

using namespace orbisight;

namespace {

std::string ReadSource(const char* relative)
{
    std::ifstream in(std::string(ORBISIGHT_SOURCE_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The control numbers by name, as the shared header defines them.
std::map<int, std::string> ControlNames()
{
    std::map<int, std::string> names;
    std::istringstream lines(ReadSource("src/settings/SetupControls.h"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string define, name, number;
        if (words >> define >> name >> number && define == "#define") names[std::atoi(number.c_str())] = name;
    }
    return names;
}

// The controls of one dialog of the template: control name -> its statement
// (EDITTEXT, AUTOCHECKBOX, ...), between the dialog's BEGIN and END.
std::map<std::string, std::string> TemplateControls(const std::string& dialog)
{
    std::map<std::string, std::string> controls;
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
        if (!begun || first.empty()) continue;
        // STATEMENT ["text",] NAME, x, y, ...: the name is the field before the
        // first comma that follows the text.
        std::string rest = line.substr(line.find(first) + first.size());
        const std::size_t quote = rest.rfind('"');
        if (quote != std::string::npos) rest = rest.substr(rest.find(',', quote) + 1);
        std::istringstream fields(rest);
        std::string name;
        std::getline(fields, name, ',');
        const std::size_t a = name.find_first_not_of(" \t");
        const std::size_t b = name.find_last_not_of(" \t");
        if (a != std::string::npos) controls[name.substr(a, b - a + 1)] = first;
    }
    return controls;
}

}  // namespace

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
