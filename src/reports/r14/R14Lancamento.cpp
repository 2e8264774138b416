/*
 * Shows a report window modeless or modal, with the clocks and the modal display held in
 * replaceable process-wide functions.
 */
#include "reports/r14/R14Lancamento.h"

#include "framework/MessageService.h"
#include "session/DayNumbers.h"
#include "session/Routines.h"

#include <QDialog>

#include <memory>

namespace karvo::r14 {

namespace {

Relogios &relogiosAtuais()
{
    static Relogios r;
    return r;
}

ExibeModal &exibeModalAtual()
{
    static ExibeModal e;
    return e;
}

} // namespace

void setRelogios(Relogios r)
{
    // Each empty member gets its own default, so one clock can be replaced alone.
    if (!r.local)
        r.local = [] { return QDateTime::currentDateTime(); };
    if (!r.servidor)
        r.servidor = [] { return DataHoraServidor(); };
    relogiosAtuais() = std::move(r);
}

const Relogios &relogios()
{
    // The first use fills the defaults when nothing was set before.
    if (!relogiosAtuais().local || !relogiosAtuais().servidor)
        setRelogios({});
    return relogiosAtuais();
}

void setExibeModal(ExibeModal exibe) { exibeModalAtual() = std::move(exibe); }

bool relogiosDivergentes(const QDateTime &servidor, const QDateTime &local)
{
    const double s = toDays(servidor);
    const double l = toDays(local);
    // Tested both ways, as either clock may be ahead: 3 h 01 min is refused.
    return s - l > 0.125 || l - s > 0.125;
}

void LancaRelatorio(QDialog *janela, bool modal)
{
    const QDateTime servidor = relogios().servidor();
    const QDateTime local = relogios().local();
    if (!modal) {
        janela->show();
        return;
    }
    // Owned from here, so the window is freed on the early return as well as after it closes.
    std::unique_ptr<QDialog> dono(janela);
    if (relogiosDivergentes(servidor, local)) {
        MessageService::warning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    if (exibeModalAtual())
        exibeModalAtual()(*janela);
    else
        janela->exec();
}

} // namespace karvo::r14
