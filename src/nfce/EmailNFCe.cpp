#include "nfce/EmailNFCe.h"

#include "data/common/FuncoesApoio.h"
#include "nfce/RegistrosNFCe.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/component/QvNFe.h"
#include "platform/Text.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace qv::nfce {

namespace {

void registrar(TRegistrosNFCe& registros, int nfRef, const std::string& mensagem) {
    try {
        registros.GravarLog(nfRef, mensagem);
    } catch (const std::exception&) {
        // The log is advisory: the result already tells the caller.
    }
}

} // namespace

bool EnviarEmailNFeQV(TRegistrosNFCe& registros, int VReferencia, TQvNFe& QvNFe1) {
    NotaFiscal* doc = QvNFe1.NotasFiscais().Count() > 0 ? &QvNFe1.NotasFiscais().Items(0) : nullptr;
    const int nNF = doc ? doc->NFe().Ide.nNF : 0;

    int nfRef = 0;
    try {
        const auto nf = registros.BuscarNotaFiscal("registroref=" + std::to_string(VReferencia));
        if (!nf)
            throw std::runtime_error("Nota fiscal do registro " + std::to_string(VReferencia) +
                                     " não encontrada");
        nfRef = nf->Referencia;
    } catch (const std::exception& e) {
        registrar(registros, nfRef, "Carregar NFe: " + std::to_string(nNF) + ". Erro(0): " + e.what());
        return false;
    }

    try {
        if (!doc)
            throw std::runtime_error("Nenhuma NFCe carregada");
        const nfe::TNFe& n = doc->NFe();
        const std::string numero = text::padLeft(std::to_string(n.Ide.nNF), 9, '0');
        const std::string assunto = "NFCe : " + numero + " de " + n.Emit.xNome;
        const std::vector<std::string> corpo{
            "Comunicamos a emissão da NFCe : " + numero,
            "Chave de Acesso : " + text::digitsOnly(n.infNFe.ID),
            "CNPJ Emitente : " + TFuncoesApoio::MascaraCnpjCpf(n.Emit.CNPJCPF),
            "Consulta de autenticidade no site da Sefaz Autorizadora.",
            "Em anexo NFCe emitida em nome de " + n.Dest.xNome,
        };
        doc->EnviarEmail(n.Dest.Email, assunto, corpo, true);
    } catch (const std::exception& e) {
        registrar(registros, nfRef, "E-mail não enviado. Erro(1): " + std::string(e.what()));
        return false;
    }
    registrar(registros, nfRef, "E-mail enviado");
    return true;
}

} // namespace qv::nfce
