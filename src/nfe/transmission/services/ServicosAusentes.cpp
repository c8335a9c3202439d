#include "nfe/transmission/services/ServicosAusentes.h"

#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "platform/Text.h"

#include <exception>
#include <filesystem>
#include <vector>

namespace qv {

namespace {

struct Servico {
    nfe::TLayOut layout;
    const char* chave; // the key of the services text, for consumer addresses
    const char* nome;
};

} // namespace

std::string MensagemServicosAusentes(TDFeWebServiceOwner& owner) {
    using L = nfe::TLayOut;
    auto& cfg = owner.Configuracoes();
    const bool nfce = cfg.Geral().ModeloDF() == conf::TfisModeloDF::moNFCe;
    const std::string modelo = nfce ? "NFC-e" : "NF-e";
    const std::string uf = cfg.WebServices().UF();
    const bool homologacao = cfg.WebServices().Ambiente == conf::TfisTipoAmbiente::taHomologacao;
    std::vector<std::string> faltam;
    std::string erro;
    try {
        owner.CarregarParamsServicos();
    } catch (const std::exception& e) {
        erro = e.what();
    }
    if (erro.empty()) {
        const Servico servicos[] = {
            {L::LayNfeStatusServico, nullptr, "status do serviço"},
            {L::LayNfeAutorizacao, nullptr, "autorização"},
            {L::LayNfeRetAutorizacao, nullptr, "retorno da autorização"},
            {L::LayNfeConsulta, nullptr, "consulta"},
            {L::LayNFeEvento, nullptr, "eventos (cancelamento)"},
            {L::LayNfeInutilizacao, nullptr, "inutilização"},
        };
        for (const auto& s : servicos) {
            try {
                double versao = 0;
                std::string url, servico, acao;
                owner.LerServicoDeParams(s.layout, versao, url, servico, acao);
                if (url.empty())
                    faltam.push_back(s.nome);
            } catch (const std::exception&) {
                faltam.push_back(s.nome);
            }
        }
        if (nfce) {
            const Servico consumidor[] = {{L::LayNfeStatusServico, "URL-QRCode", "QR-Code"},
                                          {L::LayNfeStatusServico, "URL-ConsultaNFCe", "consulta pela chave"}};
            for (const auto& s : consumidor) {
                try {
                    double versao = 0;
                    std::string url, servico, acao;
                    owner.Servicos().LerServicoDeParams("NFCe", uf, homologacao, s.chave, versao, url, servico, acao);
                    if (url.empty())
                        faltam.push_back(s.nome);
                } catch (const std::exception&) {
                    faltam.push_back(s.nome);
                }
            }
        }
    }
    if (erro.empty() && faltam.empty())
        return {};
    std::string lista;
    for (const auto& f : faltam)
        lista += (lista.empty() ? "" : ", ") + f;
    // The shop's file is what the lookups read only when it has text.
    std::string arquivo = text::trim(cfg.Arquivos().IniServicos());
    std::error_code ec;
    if (arquivo.empty() || !std::filesystem::is_regular_file(arquivo, ec) ||
        std::filesystem::file_size(arquivo, ec) == 0)
        arquivo.clear();
    std::string msg = arquivo.empty()
                          ? "Os endereços da SEFAZ para a " + modelo + " de " + uf + " em " +
                                (homologacao ? "homologação" : "produção") + " não vêm com o programa"
                          : "O arquivo de serviços \"" + arquivo + "\" não traz os endereços da " + modelo + " de " +
                                uf + " em " + (homologacao ? "homologação" : "produção");
    msg += erro.empty() ? " (faltam: " + lista + ")." : " (" + erro + ").";
    msg += " Informe em \"Arquivo de serviços da SEFAZ (IniServicos)\" da Configuração NFCe um arquivo de "
           "serviços com a seção " +
           std::string(nfce ? "NFCe_" : "NFe_") + uf + (homologacao ? "_H" : "_P") +
           " (formato no README do programa).";
    return msg;
}

} // namespace qv
