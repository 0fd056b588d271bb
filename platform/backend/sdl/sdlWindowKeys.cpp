// The key table between SDL's physical keys and the virtual-key codes the library sees.
#include "platform/backend/sdl/sdlWindowKeys.h"

#include "platform/backend/window.h"

namespace fennic::backend::sdl_detail {
namespace {

struct KeyPair {
    SDL_Scancode scancode;
    int virtualKey;
};

const KeyPair kNamedKeys[] = {
    {SDL_SCANCODE_RETURN, vk::Return},   {SDL_SCANCODE_KP_ENTER, vk::Return}, {SDL_SCANCODE_ESCAPE, vk::Escape},
    {SDL_SCANCODE_BACKSPACE, vk::Back},  {SDL_SCANCODE_TAB, vk::Tab},          {SDL_SCANCODE_SPACE, vk::Space},
    {SDL_SCANCODE_PAUSE, vk::Pause},     {SDL_SCANCODE_INSERT, vk::Insert},    {SDL_SCANCODE_HOME, vk::Home},
    {SDL_SCANCODE_PAGEUP, vk::Prior},    {SDL_SCANCODE_DELETE, vk::Delete},    {SDL_SCANCODE_END, vk::End},
    {SDL_SCANCODE_PAGEDOWN, vk::Next},   {SDL_SCANCODE_RIGHT, vk::Right},      {SDL_SCANCODE_LEFT, vk::Left},
    {SDL_SCANCODE_DOWN, vk::Down},       {SDL_SCANCODE_UP, vk::Up},            {SDL_SCANCODE_LCTRL, vk::Control},
    {SDL_SCANCODE_RCTRL, vk::Control},   {SDL_SCANCODE_LSHIFT, vk::Shift},     {SDL_SCANCODE_RSHIFT, vk::Shift},
    {SDL_SCANCODE_LALT, vk::Menu},       {SDL_SCANCODE_RALT, vk::Menu},
};

}  // namespace

int VirtualKeyOfScancode(SDL_Scancode scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0)
        return '0';
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return vk::F1 + (scancode - SDL_SCANCODE_F1);
    for (const KeyPair& pair : kNamedKeys)
        if (pair.scancode == scancode)
            return pair.virtualKey;
    return 0;
}

int ScancodesOfVirtualKey(int virtualKey, SDL_Scancode out[2])
{
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        out[0] = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (virtualKey - 'A'));
        return 1;
    }
    if (virtualKey >= '1' && virtualKey <= '9') {
        out[0] = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (virtualKey - '1'));
        return 1;
    }
    if (virtualKey == '0') {
        out[0] = SDL_SCANCODE_0;
        return 1;
    }
    if (virtualKey >= vk::F1 && virtualKey <= vk::F12) {
        out[0] = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (virtualKey - vk::F1));
        return 1;
    }
    int count = 0;
    for (const KeyPair& pair : kNamedKeys)
        if (pair.virtualKey == virtualKey && count < 2)
            out[count++] = pair.scancode;
    return count;
}

}  // namespace fennic::backend::sdl_detail
