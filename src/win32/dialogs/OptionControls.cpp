/*
 * Builds the options dialog's child windows from the rows of kOptionLayout and lets the dialog
 * read and change them by OptionControl instead of by handle. The constructor creates the windows
 * without a size; Layout then places them for a DPI and a font, and has to run again when either
 * changes. A tab sheet is a window plus a tab, so its caption and visibility are kept here, and a
 * change to them refills the tab control through RebuildTabs. The arrows beside a number field are
 * a second window that follows the field.
 */
#include "win32/dialogs/OptionControls.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "dialogs/OptionLayout.h"
#include "dialogs/OptionValues.h"
#include "dialogs/PagePicture.h"
#include "win32/base/Dpi.h"
#include "win32/base/GdiObjects.h"

namespace lumavant {

namespace {

// Added to the control's enum value, so that value 5 becomes id 1005, well clear of the small
// standard ids such as IDOK and IDCANCEL.
constexpr int kFirstControlId = 1000;
constexpr int kListDropHeight = 200;  // the open list of a drop-down box, at 96 DPI
constexpr int kSpinArrowsWidth = 16;
constexpr int kLabelSlack = 3;  // the static control needs a little more than the text's extent

bool IsRadio(OptionControl control) {
  return LayoutOf(control).Kind == ControlKind::RadioButton;
}

struct CommonControl {
  const char* ClassName;
  DWORD Style;
  DWORD ExStyle;
};

// The Windows control for each kind that is a common control.
CommonControl CommonControlFor(const OptionLayoutRow& row) {
  // Of the radio buttons only radioImageCenter opens a group and is a tab stop: Tab enters the
  // group there and the arrow keys move inside it.
  const DWORD group = row.Id == OptionControl::radioImageCenter || !IsRadio(row.Id) ? WS_GROUP : 0;
  const DWORD tab = row.Id == OptionControl::radioImageCenter || !IsRadio(row.Id) ? WS_TABSTOP : 0;
  switch (row.Kind) {
    case ControlKind::PageControl:
      return {WC_TABCONTROLA, WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT};
    case ControlKind::ButtonTabs:
      return {WC_TABCONTROLA,
              WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | TCS_BUTTONS | TCS_MULTILINE |
                  TCS_HOTTRACK,
              WS_EX_CONTROLPARENT};
    case ControlKind::Button:
      return {"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0};
    case ControlKind::DefaultButton:
      return {"BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON, 0};
    case ControlKind::GroupBox:
      // WS_CLIPSIBLINGS spares only the siblings that lie above the box, so it works together with
      // the constructor's move of the boxes to the bottom.
      return {"BUTTON", WS_CLIPSIBLINGS | BS_GROUPBOX, 0};
    case ControlKind::CheckBox:
      return {"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case ControlKind::RadioButton:
      return {"BUTTON", group | tab | BS_AUTORADIOBUTTON, 0};
    case ControlKind::Label:
      // TextSize measures with DT_NOPREFIX and DT_EXPANDTABS to match these styles; change both
      // together, or labels get the wrong width.
      return {"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    case ControlKind::DropDownList:
      return {"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
    case ControlKind::EditableList:
      return {"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0};
    case ControlKind::SpinEdit:
      return {"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::Line:
      return {"STATIC", SS_ETCHEDHORZ, 0};
    case ControlKind::ReadmeMemo:
      return {"EDIT", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
              WS_EX_CLIENTEDGE};
    case ControlKind::AboutMemo:
      return {"EDIT", WS_TABSTOP | ES_MULTILINE | ES_READONLY, WS_EX_CLIENTEDGE};
    default:
      // Without a class name no window is created, and CreateControl throws.
      return {nullptr, 0, 0};
  }
}

}  // namespace

// Button11 takes IDOK, the id that dialog keyboard handling falls back on for Enter.
int OptionControls::IdOf(OptionControl control) {
  return control == OptionControl::Button11 ? IDOK : kFirstControlId + int(control);
}

// The inverse of IdOf. Count means that the id belongs to none of these controls, as for IDCANCEL,
// so check for it before using the result as an index.
OptionControl OptionControls::ControlOf(int id) {
  if (id == IDOK)
    return OptionControl::Button11;
  if (id < kFirstControlId || id >= kFirstControlId + int(OptionControl::Count))
    return OptionControl::Count;
  return OptionControl(id - kFirstControlId);
}

// The pages are recorded before any window exists, because CreateControl may hide a page through
// SetVisible, which needs tabVisible_ and tabs_. In kOptionLayout a parent must stand before its
// children, since CreateControl looks up the parent's window.
OptionControls::OptionControls(HWND form) : form_(form) {
  for (const OptionLayoutRow& row : kOptionLayout) {
    if (row.Kind != ControlKind::TabSheet)
      continue;
    tabVisible_[Index(row.Id)] = true;
    tabTexts_[Index(row.Id)] = std::string(row.Caption);
    auto found = std::find_if(tabs_.begin(), tabs_.end(),
                              [&](const Tabs& tabs) { return tabs.Control == row.Parent; });
    // The first page in table order starts as the active one, and the table order is also the
    // order of the tabs.
    if (found == tabs_.end())
      tabs_.push_back({row.Parent, {row.Id}, row.Id});
    else
      found->Pages.push_back(row.Id);
  }
  for (const OptionLayoutRow& row : kOptionLayout)
    CreateControl(row.Id);
  // A group box lies under the controls it frames, so that its painting never covers them.
  for (const OptionLayoutRow& row : kOptionLayout) {
    if (row.Kind == ControlKind::GroupBox)
      SetWindowPos(Window(row.Id), HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // Needed even if a hidden page has already caused a rebuild, since pages further down the table
  // had no windows then.
  for (Tabs& tabs : tabs_)
    RebuildTabs(tabs);
}

// Group boxes are skipped because a box does not pass on the notifications of child windows. The
// framed controls become its siblings, and PlaceOf adds the box's offset back.
HWND OptionControls::WindowParent(OptionControl control) const {
  OptionControl parent = LayoutOf(control).Parent;
  while (parent != kTheForm && LayoutOf(parent).Kind == ControlKind::GroupBox)
    parent = LayoutOf(parent).Parent;
  return parent == kTheForm ? form_ : Window(parent);
}

void OptionControls::CreateControl(OptionControl control) {
  const OptionLayoutRow& row = LayoutOf(control);
  HWND parent = WindowParent(control);
  const int id = IdOf(control);
  WidgetState& widget = widgets_[Index(control)];
  HWND window = nullptr;
  switch (row.Kind) {
    case ControlKind::Banner:
      widget.Stretch = widget.Clickable = widget.HandCursor = true;
      window = CreatePictureBox(parent, id, widget);
      break;
    case ControlKind::Picture:
      window = CreatePictureBox(parent, id, widget);
      break;
    case ControlKind::ColorPanel:
      widget.Clickable = true;
      window = CreateColorPanel(parent, id, widget);
      break;
    case ControlKind::Panel:
    case ControlKind::TabSheet:
      window = CreateContainer(parent, id, 0);
      break;
    case ControlKind::ScrollBox:
      window = CreateContainer(parent, id, WS_EX_CLIENTEDGE);
      break;
    default: {
      const CommonControl common = CommonControlFor(row);
      window = CreateWindowExA(common.ExStyle, common.ClassName, std::string(row.Caption).c_str(),
                               WS_CHILD | WS_VISIBLE | common.Style, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleA(nullptr), nullptr);
      break;
    }
  }
  if (!window)
    throw std::runtime_error("Cannot create the options dialog's controls.");
  // Stored before the steps below, because SetVisible finds the window through this entry.
  windows_[Index(control)] = window;
  // The items go in unsorted, so an index in the box is also an index into OptionItems, as
  // ItemIndex expects. The loop runs for each kind, so only combo boxes may have items.
  for (const std::string& item : OptionItems(control))
    SendMessageA(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  // The arrows write their number into the edit field, without a thousands separator: 1000, not
  // 1,000. They have no alignment style, so Layout has to place them itself.
  if (row.Kind == ControlKind::SpinEdit) {
    HWND arrows =
        CreateWindowExA(0, UPDOWN_CLASSA, "",
                        WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                        0, 0, 0, 0, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(window), 0);
    SendMessageA(arrows, UDM_SETRANGE32, kSpinMinimum, kSpinMaximum);
    spinArrows_[Index(control)] = arrows;
  }
  if (!row.Enabled) {
    EnableWindow(window, FALSE);
    if (spinArrows_[Index(control)])
      EnableWindow(spinArrows_[Index(control)], FALSE);
  }
  if (!row.Visible)
    SetVisible(control, false);
}

SIZE OptionControls::TextSize(HWND window, const std::string& text) const {
  // Declared before the selected font, so that the old font is put back before the device context
  // is released.
  WindowDC dc(window);
  SelectedObject selected(dc.Get(), font_);
  // Measured the way the static control draws it.
  RECT extent{0, 0, 0, 0};
  DrawTextA(dc.Get(), text.c_str(), int(text.size()), &extent,
            DT_CALCRECT | DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc.Get(), &metrics);
  // An empty text has no extent, but its label still gets the height of one line.
  return {extent.right, std::max<LONG>(extent.bottom, metrics.tmHeight)};
}

// Gives the place in pixels relative to the window from WindowParent. It reads client areas of the
// form and of parent windows, so those must already have their final size.
RECT OptionControls::PlaceOf(OptionControl control) const {
  const OptionLayoutRow& row = LayoutOf(control);
  // The panel fills the form below the banner, or all of it when the banner is hidden. SetVisible
  // moves nothing, so showing or hiding the banner calls for a new Layout.
  if (row.Kind == ControlKind::Panel) {
    RECT client;
    GetClientRect(form_, &client);
    client.top = Visible(OptionControl::ImageTop) ? ScaleToDpi(kBannerHeight, dpi_) : 0;
    return client;
  }
  if (row.Kind == ControlKind::Banner) {
    RECT client;
    GetClientRect(form_, &client);
    return {0, 0, client.right, ScaleToDpi(row.Height, dpi_)};
  }
  // A width of 0 means that the control fills its parent. Labels are excepted, as their size comes
  // from their text.
  if (row.Width == 0 && row.Kind != ControlKind::Label) {
    RECT parent;
    GetClientRect(WindowParent(control), &parent);
    return parent;
  }
  int x = row.Left;
  int y = row.Top;
  for (OptionControl p = row.Parent; p != kTheForm && LayoutOf(p).Kind == ControlKind::GroupBox;
       p = LayoutOf(p).Parent) {
    x += LayoutOf(p).Left;
    y += LayoutOf(p).Top;
  }
  // The edges are scaled, not the lengths, so that neighbours still meet after rounding. At 120
  // DPI a control from 10 to 20 runs from 13 to 25, and the next one starts at 25; a width scaled
  // by itself would be 13 and overlap it by a pixel.
  RECT place{ScaleToDpi(x, dpi_), ScaleToDpi(y, dpi_), ScaleToDpi(x + row.Width, dpi_),
             ScaleToDpi(y + row.Height, dpi_)};
  switch (row.Kind) {
    case ControlKind::Label: {
      const SIZE size = TextSize(Window(control), Text(control));
      // At 144 DPI the slack of 3 becomes 5 pixels, so a text 60 pixels wide gets a label of 65.
      place.right = place.left + size.cx + ScaleToDpi(kLabelSlack, dpi_);
      place.bottom = place.top + size.cy;
      break;
    }
    case ControlKind::DropDownList:
    case ControlKind::EditableList:
      // The height set for a combo box includes its open list; the closed box takes its height
      // from the font.
      place.bottom = place.top + ScaleToDpi(kListDropHeight, dpi_);
      break;
    case ControlKind::Line:
      // An etched line is two pixels thick at any DPI, so this is not scaled.
      place.bottom = place.top + 2;
      break;
    default:
      break;
  }
  return place;
}

// Uses its argument and not dpi_, so the height can be asked for a DPI that Layout has not been
// given yet.
int OptionControls::PanelHeight(int dpi) const {
  return ScaleToDpi(kFormClientHeight - kBannerHeight, dpi);
}

// Stores the DPI and font first, because PlaceOf and TextSize read them. The font is not owned by
// the controls: the caller must keep it alive while they use it.
void OptionControls::Layout(int dpi, HFONT font) {
  dpi_ = dpi;
  font_ = font;
  for (HWND window : windows_)
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const Bitmap pagePicture =
      DrawPagePicture(ScaleToDpi(kPagePictureWidth, dpi), ScaleToDpi(kPagePictureHeight, dpi));
  // The rows are placed in table order, so a parent has its new size before a child that fills it
  // is measured.
  for (const OptionLayoutRow& row : kOptionLayout) {
    if (row.Kind == ControlKind::TabSheet)
      continue;  // placed with their tab control
    if (row.Kind == ControlKind::Picture)
      widgets_[Index(row.Id)].Picture = pagePicture;
    const RECT place = PlaceOf(row.Id);
    HWND window = Window(row.Id);
    int width = place.right - place.left;
    if (HWND arrows = spinArrows_[Index(row.Id)]) {
      // The row's width covers both windows. At 96 DPI a width of 60 leaves 44 for the edit field
      // and puts the arrows in the last 16.
      const int arrowsWidth = ScaleToDpi(kSpinArrowsWidth, dpi);
      width -= arrowsWidth;
      SetWindowPos(arrows, nullptr, place.left + width, place.top, arrowsWidth,
                   place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(window, nullptr, place.left, place.top, width, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Done at once and not after the loop, because later rows may fill the pages of this tab
    // control.
    if (Tabs* tabs = TabsOf(row.Id))
      RebuildTabs(*tabs);
  }
  InvalidateRect(form_, nullptr, TRUE);
}

// Resizes a label to its present text without moving it. Before the first Layout there is no font
// to measure with, and Layout will size the label anyway.
void OptionControls::FitLabel(OptionControl control) {
  if (!font_)
    return;
  const RECT place = PlaceOf(control);
  SetWindowPos(Window(control), nullptr, 0, 0, place.right - place.left, place.bottom - place.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Null for a control without tab pages; Layout relies on this when it asks for each row.
OptionControls::Tabs* OptionControls::TabsOf(OptionControl pageControl) {
  for (Tabs& tabs : tabs_) {
    if (tabs.Control == pageControl)
      return &tabs;
  }
  return nullptr;
}

OptionControls::Tabs* OptionControls::TabsWithPage(OptionControl page) {
  return TabsOf(LayoutOf(page).Parent);
}

// A tab cannot be hidden, only left out, so the tabs are deleted and the visible ones inserted
// again. That makes a tab's index differ from its page's position: with the second of three pages
// hidden, the third gets index 1. Each tab therefore carries its page in lParam, from which
// TabChanged reads it back.
void OptionControls::RebuildTabs(Tabs& tabs) {
  HWND tabControl = Window(tabs.Control);
  SendMessageA(tabControl, TCM_DELETEALLITEMS, 0, 0);
  // A hidden active page gives way to the first visible one. If no page is visible, Active stays
  // as it is and ShowActivePage hides them all.
  if (!tabVisible_[Index(tabs.Active)]) {
    for (OptionControl page : tabs.Pages) {
      if (tabVisible_[Index(page)]) {
        tabs.Active = page;
        break;
      }
    }
  }
  int index = 0;
  for (OptionControl page : tabs.Pages) {
    if (!tabVisible_[Index(page)])
      continue;
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = tabTexts_[Index(page)].data();
    item.lParam = LPARAM(page);
    SendMessageA(tabControl, TCM_INSERTITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    // TCM_SETCURSEL sends no change notification, so the page itself is switched by ShowActivePage
    // below.
    if (page == tabs.Active)
      SendMessageA(tabControl, TCM_SETCURSEL, WPARAM(index), 0);
    ++index;
  }
  PlaceTabPages(tabs);
  ShowActivePage(tabs);
}

// Must run after the tabs are inserted: TCM_ADJUSTRECT takes off the room they need, and a
// multi-line control may have wrapped them into several rows.
void OptionControls::PlaceTabPages(Tabs& tabs) {
  HWND tabControl = Window(tabs.Control);
  RECT display;
  GetClientRect(tabControl, &display);
  SendMessageA(tabControl, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  for (OptionControl page : tabs.Pages) {
    SetWindowPos(Window(page), nullptr, display.left, display.top, display.right - display.left,
                 display.bottom - display.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void OptionControls::ShowActivePage(Tabs& tabs) {
  for (OptionControl page : tabs.Pages) {
    const bool shown = page == tabs.Active && tabVisible_[Index(page)];
    ShowWindow(Window(page), shown ? SW_SHOWNA : SW_HIDE);
  }
}

void OptionControls::TabChanged(HWND tabControl) {
  for (Tabs& tabs : tabs_) {
    if (Window(tabs.Control) != tabControl)
      continue;
    const auto selected = int(SendMessageA(tabControl, TCM_GETCURSEL, 0, 0));
    TCITEMA item{};
    item.mask = TCIF_PARAM;
    // If nothing is selected or the tab cannot be read, the active page stays the same.
    if (selected >= 0 &&
        SendMessageA(tabControl, TCM_GETITEMA, WPARAM(selected), reinterpret_cast<LPARAM>(&item)))
      tabs.Active = OptionControl(item.lParam);
    ShowActivePage(tabs);
  }
}

void OptionControls::SetActivePage(OptionControl pageControl, OptionControl page) {
  Tabs* tabs = TabsOf(pageControl);
  if (!tabs || !tabVisible_[Index(page)])
    return;  // a hidden page cannot be selected
  // RebuildTabs then selects the tab and shows the page, so both stay in step with Active.
  tabs->Active = page;
  RebuildTabs(*tabs);
}

bool OptionControls::Checked(OptionControl control) const {
  return SendMessageA(Window(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void OptionControls::SetChecked(OptionControl control, bool checked) {
  // BM_SETCHECK does not clear the other buttons of a group, as a user's click does, so they are
  // cleared here first. Unchecking a radio button leaves the others alone.
  if (checked && IsRadio(control)) {
    for (OptionControl other : kImagePositionButtons)
      SendMessageA(Window(other), BM_SETCHECK, BST_UNCHECKED, 0);
  }
  SendMessageA(Window(control), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int OptionControls::ItemIndex(OptionControl control) const {
  if (LayoutOf(control).Kind == ControlKind::EditableList) {
    // What the box shows decides, whether chosen from the list or typed.
    const std::vector<std::string> items = OptionItems(control);
    // The match is exact, including case. With the items 5, 10 and 15, the text 10 gives 1 and the
    // text 7 gives -1, the same value a drop-down list reports when nothing is selected.
    const auto found = std::find(items.begin(), items.end(), Text(control));
    return found == items.end() ? -1 : int(found - items.begin());
  }
  return int(SendMessageA(Window(control), CB_GETCURSEL, 0, 0));
}

void OptionControls::SetItemIndex(OptionControl control, int index) {
  SendMessageA(Window(control), CB_SETCURSEL, WPARAM(index), 0);
  // ItemIndex goes by the text of an editable list, so clearing the selection has to clear the
  // text too.
  if (index < 0 && LayoutOf(control).Kind == ControlKind::EditableList)
    SetWindowTextA(Window(control), "");
}

// A tab sheet's caption belongs to its tab and not to the page's window, so it comes from
// tabTexts_.
std::string OptionControls::Text(OptionControl control) const {
  if (LayoutOf(control).Kind == ControlKind::TabSheet)
    return tabTexts_[Index(control)];
  HWND window = Window(control);
  const int length = GetWindowTextLengthA(window);
  // One more character for the terminating null. The length is only an upper bound, so the string
  // is cut to what was really copied.
  std::string text(std::size_t(length) + 1, '\0');
  const int copied = GetWindowTextA(window, text.data(), length + 1);
  text.resize(std::size_t(std::max(0, copied)));
  return text;
}

void OptionControls::SetText(OptionControl control, const std::string& text) {
  const ControlKind kind = LayoutOf(control).Kind;
  if (kind == ControlKind::TabSheet) {
    tabTexts_[Index(control)] = text;
    if (Tabs* tabs = TabsWithPage(control))
      RebuildTabs(*tabs);
    return;
  }
  SetWindowTextA(Window(control), text.c_str());
  if (kind == ControlKind::Label)
    FitLabel(control);
  if (HWND arrows = spinArrows_[Index(control)]) {
    // Keeps the arrows counting from the new number, brought into their range first. A text that
    // is not a number leaves their position alone.
    if (const std::optional<std::int32_t> number = SpinBoxNumber(text))
      SendMessageA(arrows, UDM_SETPOS32, 0, ClampToSpinRange(*number));
  }
}

std::uint32_t OptionControls::Color(OptionControl control) const {
  return widgets_[Index(control)].Color;
}

void OptionControls::SetColor(OptionControl control, std::uint32_t color) {
  widgets_[Index(control)].Color = color;
  InvalidateRect(Window(control), nullptr, TRUE);
}

// Reads the control's own style bit, since IsWindowVisible would also say no while the form or the
// tab page around it is hidden. For a tab sheet the answer is whether it has a tab, not whether it
// is in front.
bool OptionControls::Visible(OptionControl control) const {
  if (LayoutOf(control).Kind == ControlKind::TabSheet)
    return tabVisible_[Index(control)];
  return (GetWindowLongA(Window(control), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Hiding the active tab sheet brings the first visible page forward; showing a sheet again adds
// its tab but does not select it while another visible page is active.
void OptionControls::SetVisible(OptionControl control, bool visible) {
  if (LayoutOf(control).Kind == ControlKind::TabSheet) {
    tabVisible_[Index(control)] = visible;
    if (Tabs* tabs = TabsWithPage(control))
      RebuildTabs(*tabs);
    return;
  }
  ShowWindow(Window(control), visible ? SW_SHOWNA : SW_HIDE);
  if (HWND arrows = spinArrows_[Index(control)])
    ShowWindow(arrows, visible ? SW_SHOWNA : SW_HIDE);
}

// One tooltip window, made on first use, serves the controls, each registered as a tool under its
// window handle.
void OptionControls::SetHint(OptionControl control, const std::string& hint) {
  if (!tooltip_) {
    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form_, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  }
  TTTOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  // With TTF_SUBCLASS the tooltip watches the control's mouse messages itself, so the message loop
  // need not relay them.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = form_;
  tool.uId = reinterpret_cast<UINT_PTR>(Window(control));
  // The old tool goes first, so that a new hint replaces it instead of adding a second one. An
  // empty hint stops after this step.
  SendMessageA(tooltip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  if (hint.empty())
    return;
  std::string text = hint;
  tool.lpszText = text.data();
  SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// On a control of kind Picture the next Layout puts the page picture back in place of this one; a
// banner keeps what it is given.
void OptionControls::SetPicture(OptionControl control, Bitmap picture) {
  widgets_[Index(control)].Picture = std::move(picture);
  InvalidateRect(Window(control), nullptr, TRUE);
}

}  // namespace lumavant
