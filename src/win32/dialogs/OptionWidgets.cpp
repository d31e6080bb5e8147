/*
 * Registers three window classes on first use and creates child windows of them. A container
 * relays its children's commands, notifications and colour requests to the root window, while the
 * picture box and the colour panel paint themselves from a WidgetState and turn a click into a
 * WM_COMMAND. Their state is not copied: its address goes through CreateWindowExA into the
 * window's user data, and each later message reads it from there, so a change to the state shows
 * at the next repaint.
 */
#include "win32/dialogs/OptionWidgets.h"

#include "win32/base/GdiObjects.h"
#include "win32/base/DrawBitmap.h"

namespace lumavant {

namespace {

constexpr char kContainerClass[] = "TLumavantPanel";
constexpr char kPictureClass[] = "TLumavantImage";
constexpr char kColorPanelClass[] = "TLumavantColorPanel";

bool IsForwarded(UINT message) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
    case WM_HSCROLL:
    case WM_VSCROLL:
      return true;
    default:
      return false;
  }
}

// Controls send these messages to their immediate parent, so without the relay the root would not
// hear from a control inside a container. The root's result goes back unchanged, because for the
// WM_CTLCOLOR messages it is the brush the control paints with.
LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (IsForwarded(message)) {
    HWND root = GetAncestor(window, GA_ROOT);
    // A container that is itself the root would otherwise send the message to itself without end.
    if (root && root != window)
      return SendMessageA(root, message, wParam, lParam);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

WidgetState* StateOf(HWND window) {
  return reinterpret_cast<WidgetState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void DrawPicture(HDC dc, const RECT& client, const Bitmap& picture, bool stretch) {
  const BITMAPINFO info = TopDownBitmapInfo(picture);
  const int width = stretch ? int(client.right) : picture.Width;
  const int height = stretch ? int(client.bottom) : picture.Height;
  SetStretchBltMode(dc, HALFTONE);
  // HALFTONE mode needs the brush origin set after it, or the pattern can be misaligned.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, 0, 0, width, height, 0, 0, picture.Width, picture.Height, picture.Pixels.data(),
                &info, DIB_RGB_COLORS, SRCCOPY);
  // Whatever the picture leaves uncovered keeps the face colour.
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  // The strips do not overlap: a 150 by 60 picture drawn unstretched in a 200 by 100 client gives
  // right (150, 0, 200, 100) and below (0, 60, 150, 100). A stretched or larger picture leaves
  // them empty or inverted, and the tests skip them.
  RECT right{width, 0, client.right, client.bottom};
  RECT below{0, height, width, client.bottom};
  if (right.left < right.right)
    FillRect(dc, &right, face);
  if (below.top < below.bottom)
    FillRect(dc, &below, face);
}

// The message has the form of a real button's click, so the root can tell these windows apart by
// control id.
void SendClick(HWND window) {
  HWND root = GetAncestor(window, GA_ROOT);
  SendMessageA(root, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED),
               reinterpret_cast<LPARAM>(window));
}

// Shared by the picture box and the colour panel: state, clicks and the cursor.
bool HandleWidgetInput(HWND window, UINT message, LPARAM lParam, const WidgetState& state) {
  if (message == WM_LBUTTONUP && state.Clickable) {
    RECT client;
    GetClientRect(window, &client);
    // The halves are signed, so a position left of or above the client area stays negative and
    // fails the test.
    POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
    if (PtInRect(&client, at))
      SendClick(window);
    return true;
  }
  if (message == WM_SETCURSOR && state.HandCursor) {
    SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
    return true;
  }
  return false;
}

LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  // The creation parameter is available here, so the pointer is stored before the message goes on.
  // A message that comes earlier finds zero user data and takes the default path below.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  WidgetState* state = StateOf(window);
  if (!state)
    return DefWindowProcA(window, message, wParam, lParam);
  if (HandleWidgetInput(window, message, lParam, *state))
    return message == WM_SETCURSOR ? TRUE : 0;
  if (message == WM_ERASEBKGND)
    return 1;  // painting covers the whole window
  if (message == WM_PAINT) {
    PaintScope paint(window);
    RECT client;
    GetClientRect(window, &client);
    if (state->Picture.Empty())
      FillRect(paint.Get(), &client, GetSysColorBrush(COLOR_BTNFACE));
    else
      DrawPicture(paint.Get(), client, state->Picture, state->Stretch);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK ColorPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  WidgetState* state = StateOf(window);
  if (!state)
    return DefWindowProcA(window, message, wParam, lParam);
  if (HandleWidgetInput(window, message, lParam, *state))
    return message == WM_SETCURSOR ? TRUE : 0;
  // The fill below covers the client area, so erasing first would only add flicker.
  if (message == WM_ERASEBKGND)
    return 1;
  if (message == WM_PAINT) {
    PaintScope paint(window);
    RECT client;
    GetClientRect(window, &client);
    Brush fill(CreateSolidBrush(DrawnColor(state->Color)));
    FillRect(paint.Get(), &client, fill.Get());
    // Drawn after the fill, which would otherwise cover the bevel.
    DrawEdge(paint.Get(), &client, BDR_RAISEDOUTER | BDR_SUNKENINNER, BF_RECT);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The class name itself records the registration: once it is found for this module, a later call
// returns early and its procedure and background are ignored.
void RegisterOnce(const char* name, WNDPROC procedure, HBRUSH background) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA existing;
  if (GetClassInfoA(instance, name, &existing))
    return;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = background;
  windowClass.lpszClassName = name;
  RegisterClassA(&windowClass);
}

HWND CreateChild(const char* className, DWORD exStyle, DWORD style, HWND parent, int id,
                 void* param) {
  return CreateWindowExA(exStyle, className, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleA(nullptr), param);
}

}  // namespace

// 0x8000000F has the high byte 0x80, so its low byte, 15, is looked up as a system colour index.
// 0x1FFFFFFF has another high byte, loses it and becomes 0xFFFFFF, white.
COLORREF DrawnColor(std::uint32_t color) {
  if ((color & 0xFF000000u) == 0x80000000u)
    return GetSysColor(int(color & 0xFF));
  return COLORREF(color & 0x00FFFFFFu);
}

HWND CreateContainer(HWND parent, int id, DWORD exStyle) {
  RegisterOnce(kContainerClass, ContainerProc, GetSysColorBrush(COLOR_BTNFACE));
  // Not WS_CLIPCHILDREN: a group box paints only its frame and caption, so the container must
  // paint the face colour under it.
  return CreateChild(kContainerClass, WS_EX_CONTROLPARENT | exStyle, WS_CLIPSIBLINGS, parent, id,
                     nullptr);
}

HWND CreatePictureBox(HWND parent, int id, WidgetState& state) {
  // No class brush is needed, since PictureProc answers WM_ERASEBKGND itself and paints the whole
  // client area.
  RegisterOnce(kPictureClass, PictureProc, nullptr);
  return CreateChild(kPictureClass, 0, WS_CLIPSIBLINGS, parent, id, &state);
}

HWND CreateColorPanel(HWND parent, int id, WidgetState& state) {
  RegisterOnce(kColorPanelClass, ColorPanelProc, nullptr);
  return CreateChild(kColorPanelClass, 0, WS_CLIPSIBLINGS, parent, id, &state);
}

}  // namespace lumavant
