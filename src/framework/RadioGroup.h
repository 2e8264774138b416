#pragma once
// A radio group behaves as one control of its window: one stop in the Tab
// order, the checked item (the first when none is), and the arrow keys move
// the check and the focus between its items.

class QWidget;

namespace karvo::form {

// Applies that behaviour to the radio buttons that are direct children of
// `group`, and keeps it as the check changes.
void makeRadioGroup(QWidget *group);

} // namespace karvo::form
