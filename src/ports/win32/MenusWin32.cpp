// The host's menu bar and the module's popup through user32.
#include "ports/win32/Win32Adapters.h"

namespace orbisight {

namespace {

HMENU Menu(MenuHandle menu) { return reinterpret_cast<HMENU>(menu); }

}  // namespace

MenuHandle Win32Menus::CreatePopup() { return reinterpret_cast<MenuHandle>(CreatePopupMenu()); }

bool Win32Menus::AppendItem(MenuHandle menu, std::uint32_t id, const char* text, bool checked)
{
    return AppendMenuA(Menu(menu), MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), id, text) != FALSE;
}

bool Win32Menus::AppendSeparator(MenuHandle menu) { return AppendMenuA(Menu(menu), MF_SEPARATOR, 0, nullptr) != FALSE; }

bool Win32Menus::AppendPopup(MenuHandle menu, MenuHandle popup, const char* text)
{
    // With MF_POPUP the id parameter carries the popup's handle; once attached, the popup is
    // destroyed along with the menu that holds it.
    return AppendMenuA(Menu(menu), MF_POPUP, static_cast<UINT_PTR>(popup), text) != FALSE;
}

MenuHandle Win32Menus::MenuBar(WindowHandle window)
{
    return reinterpret_cast<MenuHandle>(GetMenu(reinterpret_cast<HWND>(window)));
}

MenuHandle Win32Menus::SubMenu(MenuHandle menu, int position)
{
    // Positions count from zero; an item that opens no submenu gives a null handle.
    return reinterpret_cast<MenuHandle>(GetSubMenu(Menu(menu), position));
}

int Win32Menus::ItemCount(MenuHandle menu)
{
    // A handle that is no menu gives -1, which keeps it apart from an empty menu's 0.
    if (!IsMenu(Menu(menu))) return -1;
    return GetMenuItemCount(Menu(menu));
}

void Win32Menus::SetChecked(MenuHandle menu, std::uint32_t id, bool checked)
{
    // MF_BYCOMMAND also finds the id in submenus of this menu.
    CheckMenuItem(Menu(menu), id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool Win32Menus::RemoveItem(MenuHandle menu, int position)
{
    // DeleteMenu also destroys a popup the item opens, so its handle is dead afterwards, and later
    // items move down one position.
    return DeleteMenu(Menu(menu), static_cast<UINT>(position), MF_BYPOSITION) != FALSE;
}

}  // namespace orbisight
