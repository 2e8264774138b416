#pragma once
// The module-wide lookup dialogs F_PesquisaGlobal7 and F_PesquisaGlobal7Report.
// The module's start routine creates them, hidden, once the session and the
// application object exist (single choice first, then multi choice); LibExit
// frees them, before the session, in the same order.

namespace karvo {

void createLookupDialogs();
void freeLookupDialogs();

} // namespace karvo
