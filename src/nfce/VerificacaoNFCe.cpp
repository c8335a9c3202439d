#include "nfce/VerificacaoNFCe.h"

#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/services/ServicosAusentes.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "nfe/transmission/webservices/NFeConsultaCadastro.h"
#include "nfe/transmission/webservices/NFeStatusServico.h"
#include "platform/Text.h"

#include <exception>
#include <functional>

namespace qv::nfce {

namespace {

// Runs one check; whatever it raises becomes the answer.
std::string verificar(const std::function<std::string()>& verificacao) {
    try {
        return verificacao();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Erro desconhecido";
    }
}

} // namespace

TVerificacaoNFCe::TVerificacaoNFCe(TDadosMinhaEmpresa empresa, TConfiguracaoNFCe configuracao)
    : empresa_(std::move(empresa)), configuracao_(std::move(configuracao)) {}

std::string TVerificacaoNFCe::VerificarConexaoSEFAZ() {
    return verificar([this] {
        TQvNFe qv;
        ConfigurarQV(qv, empresa_, configuracao_);
        // A state the services text does not carry is told as such, with
        // what to do, instead of a failed address lookup; addresses missing
        // for the other services follow the status.
        const std::string falta = MensagemServicosAusentes(qv);
        if (!falta.empty()) {
            try {
                double versao = 0;
                std::string url, servico, acao;
                qv.LerServicoDeParams(nfe::TLayOut::LayNfeStatusServico, versao, url, servico, acao);
            } catch (const std::exception&) {
                return falta;
            }
        }
        qv.StatusServico();
        const auto& s = qv.WebServices().StatusServico();
        const std::string texto = std::to_string(s.cStat) + " : " + s.xMotivo;
        return falta.empty() ? texto : texto + "\r\n" + falta;
    });
}

std::string TVerificacaoNFCe::VerificarCadastroSEFAZ() {
    return verificar([this] {
        TQvNFe qv;
        ConfigurarQV(qv, empresa_, configuracao_);
        auto& cad = qv.WebServices().ConsultaCadastro();
        cad.UF = text::upper(empresa_.Uf);
        // The register is asked by the digits; a stored mask would be refused.
        cad.setCNPJ(text::digitsOnly(empresa_.CnpjCpf));
        cad.Executar();
        return std::to_string(cad.cStat) + " : " + cad.xMotivo;
    });
}

std::string TVerificacaoNFCe::VerificarCertificado() {
    return verificar([this] {
        TQvNFe qv;
        ConfigurarQV(qv, empresa_, configuracao_);
        qv.SSL().CarregarCertificado();
        return std::string(qv.SSL().CertificadoLido() ? "Certificado instalado corretamente."
                                                      : "Erro ao ler o certificado.");
    });
}

} // namespace qv::nfce
