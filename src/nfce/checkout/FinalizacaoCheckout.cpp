#include "nfce/checkout/FinalizacaoCheckout.h"

#include "nfce/checkout/RegrasCheckout.h"

namespace qv {

DesfechoVenda Desfecho(const nfce::TResultadoEmissao& r, bool imprimirDireto) {
    using E = nfce::TEstadoDocumentoVenda;
    DesfechoVenda d;
    switch (r.Estado) {
    case E::Emitida:
        d.encerrada = d.vendida = true;
        if (!r.Email.empty())
            d.fita.push_back(r.Email);
        d.imprimir = imprimirDireto;
        d.perguntarImpressao = !imprimirDireto;
        break;
    case E::OffLine:
        // The consumer's copy is the only proof until the contingency
        // transmits it: both copies now, without asking.
        d.encerrada = d.vendida = d.imprimir = d.duasVias = d.offline = true;
        break;
    case E::Inutilizada:
        d.alertas.push_back(msg::NaoAutorizada);
        d.fita.push_back("NFCe Inutilizada");
        d.encerrada = d.desfazerTef = true;
        break;
    case E::Denegada:
    case E::Cancelada:
        d.alertas.push_back(msg::NaoAutorizada);
        d.encerrada = d.desfazerTef = true;
        break;
    case E::Gravada:
        // Not saved: the tape says so and the finishing key sends again.
        if (!r.ErroBackEnd.empty() || r.xMotivo.rfind("Alerta#", 0) != 0) {
            d.fita.emplace_back();
            d.fita.push_back(r.xMotivo.empty() ? "Erro ao gravar a NFCe. Tente gravar novamente para reenviar."
                                               : r.xMotivo);
        } else {
            d.alertas.push_back(r.xMotivo);
        }
        d.alertas.push_back(msg::ErroGravarNFCe);
        break;
    default:
        // Rejected and its number not voided, or still pending: a resend.
        d.alertas.push_back(msg::NaoAutorizada);
        d.alertas.push_back(msg::ErroGravarNFCe);
        break;
    }
    return d;
}

std::vector<std::string> FitaFinalizado() { return {"Finalizado.", "", "PRÓXIMO POR FAVOR"}; }

} // namespace qv
