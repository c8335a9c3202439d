// The checkout's side of the offline contingency: the worker started with
// the checkout, its events followed by the badge and the counters.

#include "pos/TfrmNFCe.h"

#include "ui_TfrmNFCe.h"

#include "nfce/contingencia/ContingenciaNFCe.h"

#include <QApplication>
#include <QLabel>

#include <exception>

namespace qv {

namespace {

// Runs what the handler did before (storing a result), then refreshes.
template <class Assinatura, class Depois>
void depoisDe(SharedHandler<Assinatura>& h, Depois depois) {
    auto antes = h.get();
    h = [antes, depois](auto&&... a) {
        if (antes)
            antes(a...);
        depois();
    };
}

} // namespace

void TfrmNFCe::iniciarContingencia() {
    if (FContingenciaNFCe || !dep_.contingencia || !venda_->QVConfigurado)
        return;
    try {
        FContingenciaNFCe = dep_.contingencia(Empresa, ConfiguracaoNFCe);
    } catch (const std::exception&) {
        FContingenciaNFCe.reset();
    }
    if (!FContingenciaNFCe)
        return;
    nfce::TContingenciaNFCe& w = *FContingenciaNFCe;
    // Every start of the checkout begins online.
    if (w.EOffLine())
        w.ChaveOnOff();
    w.OnLogOffLine = [this](const std::string&) { AtualizarStatusContingencia(); };
    w.OnAlertaOffLine = [this](int) { AtualizarStatusContingencia(); };
    w.OnBloqueioOffLine = [this](int) { AtualizarStatusContingencia(); };
    w.OnNFCePendentes = [this](const nfce::TListaNFCePendentes& l) {
        statusContingencia_.Pendentes(l.size());
        AtualizarStatusContingencia();
    };
    w.OnEmitidasOffLine = [this](const nfce::TListaNFCeEmitidaOffLine& l) {
        statusContingencia_.OffLine(l.size());
        AtualizarStatusContingencia();
    };
    w.OnNFCeOffLineErro = [this](const nfce::TListaNFCeOffLineErro& l) {
        statusContingencia_.OffLineErro(l.size());
        AtualizarStatusContingencia();
    };
    const auto atualizar = [this] { AtualizarStatusContingencia(); };
    depoisDe(w.OnAtualizaTransmissaoOffLine, atualizar);
    depoisDe(w.OnAtualizaTransmissaoPendente, atualizar);
    depoisDe(w.OnDenegadaOffLine, atualizar);
    w.Iniciar();
    AtualizarStatusContingencia();
}

void TfrmNFCe::pararContingencia() {
    if (!FContingenciaNFCe)
        return;
    FContingenciaNFCe->Parar();
    FContingenciaNFCe.reset();
}

void TfrmNFCe::AtualizarStatusContingencia() {
    auto& u = *ui_;
    u.rtgContingencia->setVisible(FContingenciaNFCe && FContingenciaNFCe->EOffLine());
    const QString texto = QString::fromStdString(statusContingencia_.Texto());
    u.lblNfceOffLine->setText(texto);
    u.lblNfceOffLine->setVisible(!texto.trimmed().isEmpty());
    QApplication::processEvents();
}

void TfrmNFCe::contingenciaAposEmissao(bool offline) {
    if (offline && FContingenciaNFCe && !FContingenciaNFCe->EOffLine())
        FContingenciaNFCe->ChaveOnOff();
    AtualizarStatusContingencia();
}

} // namespace qv
