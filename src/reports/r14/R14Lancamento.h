#pragma once
// The launch routine both report exports share: reads the server clock,
// shows the window modeless at once, or modal after checking that the
// server clock is within three hours of the local one; a modal window is
// freed when it closes (or unseen when the clocks disagree).

#include <QDateTime>

#include <functional>

class QDialog;

namespace karvo::r14 {

struct Relogios {
    std::function<QDateTime()> local;    // default: QDateTime::currentDateTime
    std::function<QDateTime()> servidor; // default: DataHoraServidor
};

// The clocks the launch routine uses; tests replace them. Empty members
// restore the defaults.
void setRelogios(Relogios relogios);
const Relogios &relogios();

// True when the two moments differ by more than 0.125 day (three hours);
// exactly three hours is still accepted.
bool relogiosDivergentes(const QDateTime &servidor, const QDateTime &local);

// How a modal window is shown and waited for; tests replace it to act on
// the window without a nested event loop. Default: QDialog::exec().
using ExibeModal = std::function<void(QDialog &)>;
void setExibeModal(ExibeModal exibe);

// Takes ownership of a modal window (freed before returning); a modeless
// one stays alive, owned by the caller's parent object.
void LancaRelatorio(QDialog *janela, bool modal);

} // namespace karvo::r14
