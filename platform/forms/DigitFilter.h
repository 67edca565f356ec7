#pragma once
// Numeric text boxes: only the digits 0 to 9 and Backspace are typed into the box; every
// other key that types a character (a letter, "-", a blank, Ctrl+V) is swallowed. Text that
// comes another way (a paste from the box's menu, a drop) is refused whole unless it is all
// digits, and with `maxDigits` above 0 the box holds at most that many.
class QLineEdit;

namespace forms {

void setDigitsOnly(QLineEdit* box, int maxDigits = 0);

} // namespace forms
