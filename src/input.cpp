#include "input.h"

Input::Input() : KeyOnKeyboardPressedByUser(0), JoystickDeviceOne(nullptr), JoystickDeviceTwo(nullptr), DelayAllUserInput(-1) {}

Input::~Input() {}

void Input::GetAllUserInput() {}
Uint8 Input::QueryJoysticksForAction(Uint8) { return 0; }
void Input::SetDefaultJoystickMapping() {}
char Input::TranslateKey(SDLKey, bool) const { return 0; }
