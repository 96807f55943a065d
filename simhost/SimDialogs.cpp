/*
 * Keeps dialog controls and menus as plain records, so that code written against the dialog and
 * menu ports runs without a window system. SimDialogs::Run plays a whole dialog in one call: the
 * handler fills the controls, a copy of them is recorded, and the next script then acts on the
 * live ones. Menus are entries of one map; a popup item holds just the handle of its submenu,
 * whose items lie in an entry of their own.
 */
#include "simhost/SimDialogs.h"

#include <cstring>

namespace orbisight::sim {

std::string SimList::RowText(int row) const
{
    std::string out;
    if (row < 0 || row >= static_cast<int>(rows.size())) return "<none>";
    for (std::size_t i = 0; i < rows[row].texts.size(); ++i) {
        if (i != 0) out += '|';
        out += rows[row].texts[i];
    }
    return out;
}

std::uint32_t SimDialogControls::GetText(int id, char* buffer, std::uint32_t size)
{
    if (size == 0) return 0;
    const std::string& text = texts[id];
    // One place is kept for the final zero: "Hello" in a buffer of 4 is stored as "Hel", and 3 is
    // returned.
    const std::uint32_t n = text.size() < size - 1 ? static_cast<std::uint32_t>(text.size()) : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

void SimDialogControls::AddListColumn(int id, int column, const char* title, int widthPixels)
{
    auto& columns = lists[id].columns;
    // A position out of range means the end, which also keeps the iterator below valid: with 2
    // columns, -1 and 7 both become 2.
    if (column < 0 || column > static_cast<int>(columns.size())) column = static_cast<int>(columns.size());
    columns.insert(columns.begin() + column, {title, widthPixels});
}

void SimDialogControls::AddTab(int id, int index, const char* title)
{
    std::vector<std::string>& t = tabs[id];
    // Here a position out of range is dropped, not moved to the end as for columns and rows; one
    // equal to the count still appends.
    if (index < 0 || static_cast<std::size_t>(index) > t.size()) return;
    t.insert(t.begin() + index, title);
}

void SimDialogControls::InsertListRow(int id, int row, std::uintptr_t data)
{
    auto& rows = lists[id].rows;
    if (row < 0 || row > static_cast<int>(rows.size())) row = static_cast<int>(rows.size());
    SimList::Row r;
    r.data = data;
    rows.insert(rows.begin() + row, r);
}

void SimDialogControls::SetListText(int id, int row, int column, const char* text)
{
    auto& rows = lists[id].rows;
    if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0) return;
    auto& texts = rows[row].texts;
    // Cells may be set in any order: column 2 set first leaves columns 0 and 1 as empty texts.
    if (static_cast<int>(texts.size()) <= column) texts.resize(column + 1);
    texts[column] = text;
}

int SimDialogControls::SelectedListRows(int id, int* firstRow)
{
    const SimList& list = lists[id];
    int count = 0;
    *firstRow = -1;
    // The set runs in ascending order, so the first valid number is the topmost row. ClearList
    // leaves the selection alone, hence the skipping: {1, 5} in a list of 3 rows counts 1, with
    // firstRow 1.
    for (int row : list.selected) {
        if (row < 0 || row >= static_cast<int>(list.rows.size())) continue;
        if (count == 0) *firstRow = row;
        ++count;
    }
    return count;
}

std::uintptr_t SimDialogControls::ListRowData(int id, int row)
{
    const auto& rows = lists[id].rows;
    if (row < 0 || row >= static_cast<int>(rows.size())) return 0;
    return rows[row].data;
}

void SimDialogControls::EndDialog(int code)
{
    // The first code stands; a later EndDialog in the same opening changes nothing.
    if (ended) return;
    ended = true;
    endCode = code;
}

int SimDialogs::Run(int templateId, WindowHandle owner, DialogHandler& handler)
{
    SimDialogControls controls;
    controls.window = nextWindow++;
    handler.Open(controls);
    // Kept as an index, since a script may open another dialog, whose push_back can move the
    // elements of openings.
    const std::size_t index = openings.size();
    openings.push_back({templateId, owner, handler.CapturesInput(), controls, -1});
    if (!scripts.empty()) {
        // Taken off the queue before it runs, so a dialog opened from within the script gets the
        // one after it.
        auto script = std::move(scripts.front());
        scripts.pop_front();
        SimDialog dialog{templateId, controls, handler};
        script(dialog);
    }
    const int code = controls.ended ? controls.endCode : -1;
    openings[index].endCode = code;
    return code;
}

std::intptr_t SimDialogs::Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam)
{
    sent.push_back({window, message, wParam, lParam});
    return 0;
}

MenuHandle SimMenus::CreatePopup()
{
    ++popupsCreated;
    const MenuHandle h = nextHandle++;
    // This lookup creates the empty entry; without it AppendItem would not know the handle.
    menus[h];
    return h;
}

bool SimMenus::AppendItem(MenuHandle menu, std::uint32_t id, const char* text, bool checked)
{
    auto it = menus.find(menu);
    if (it == menus.end()) return false;
    Item item;
    item.id = id;
    item.text = text;
    item.checked = checked;
    it->second.push_back(item);
    return true;
}

bool SimMenus::AppendSeparator(MenuHandle menu)
{
    auto it = menus.find(menu);
    if (it == menus.end()) return false;
    Item item;
    item.separator = true;
    it->second.push_back(item);
    return true;
}

bool SimMenus::AppendPopup(MenuHandle menu, MenuHandle popup, const char* text)
{
    auto it = menus.find(menu);
    if (it == menus.end()) return false;
    Item item;
    item.text = text;
    item.popup = popup;
    it->second.push_back(item);
    return true;
}

MenuHandle SimMenus::MenuBar(WindowHandle window)
{
    auto it = bars.find(window);
    return it == bars.end() ? 0 : it->second;
}

MenuHandle SimMenus::SubMenu(MenuHandle menu, int position)
{
    auto it = menus.find(menu);
    if (it == menus.end() || position < 0 || position >= static_cast<int>(it->second.size())) return 0;
    return it->second[position].popup;
}

int SimMenus::ItemCount(MenuHandle menu)
{
    auto it = menus.find(menu);
    // -1 tells an unknown menu from an empty one, which has 0 items.
    return it == menus.end() ? -1 : static_cast<int>(it->second.size());
}

void SimMenus::SetChecked(MenuHandle menu, std::uint32_t id, bool checked)
{
    auto it = menus.find(menu);
    if (it == menus.end()) return;
    for (Item& item : it->second) {
        // Items of submenus are not searched: to check one, the caller passes the submenu's own
        // handle.
        if (!item.separator && item.popup == 0 && item.id == id) {
            item.checked = checked;
            return;
        }
    }
}

bool SimMenus::RemoveItem(MenuHandle menu, int position)
{
    auto it = menus.find(menu);
    if (it == menus.end() || position < 0 || position >= static_cast<int>(it->second.size())) return false;
    const MenuHandle popup = it->second[position].popup;
    it->second.erase(it->second.begin() + position);
    if (popup != 0) menus.erase(popup);  // destroyed with its item, as user32 does
    return true;
}

MenuHandle SimMenus::GiveWindowMenuBar(WindowHandle window)
{
    const MenuHandle bar = nextHandle++;
    menus[bar];
    static const char* const kTitles[] = {"&Flights", "&World", "&Aircraft", "&Views"};
    for (const char* title : kTitles) {
        const MenuHandle popup = nextHandle++;
        menus[popup];
        AppendItem(popup, 100, "Host entry", false);
        AppendPopup(bar, popup, title);
    }
    bars[window] = bar;
    return bar;
}

}  // namespace orbisight::sim
