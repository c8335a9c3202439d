#include "nfe/transmission/services/ServicosDFe.h"

#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/config/SchemaNFe.h"
#include "platform/Text.h"

#include <cmath>

namespace qv {

namespace {

// Versions compared in hundredths, so "2.0" and "2.00" are the same.
long centesimos(double v) {
    return std::lround(v * 100);
}

std::string aspas(const std::string& s) {
    return "\"" + s + "\"";
}

} // namespace

void TServicosDFe::Carregar(const std::vector<std::string>& linhas) {
    std::string texto;
    for (const auto& l : linhas)
        texto += l + "\n";
    ini_ = IniFile::parse(texto);
    carregado_ = true;
}

void TServicosDFe::LerServicoChaveDeParams(const std::string& NomeSessao, const std::string& NomeServico,
                                           double& Versao, std::string& URL) const {
    URL.clear();
    if (NomeSessao.empty() || !ini_.sectionExists(NomeSessao))
        return;
    const std::string stem = text::upper(NomeServico) + "_";
    if (Versao > 0) {
        const std::string exata = ini_.readString(NomeSessao, stem + VersaoParaTexto(Versao));
        if (!exata.empty()) {
            URL = exata;
            return;
        }
    }
    const long pedida = centesimos(Versao);
    long escolhida = 0;
    std::string chaveEscolhida;
    for (const auto& chave : ini_.keys(NomeSessao)) {
        const std::string k = text::upper(chave);
        if (k.rfind(stem, 0) != 0)
            continue;
        const long v = centesimos(TextoParaVersao(k.substr(stem.size())));
        if (v > escolhida && v <= pedida) {
            escolhida = v;
            chaveEscolhida = chave;
        }
    }
    Versao = escolhida / 100.0;
    URL = escolhida > 0 ? ini_.readString(NomeSessao, chaveEscolhida)
                        : ini_.readString(NomeSessao, NomeServico);
}

void TServicosDFe::LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, bool homologacao,
                                      const std::string& NomeServico, double& Versao, std::string& URL,
                                      std::string& Servico, std::string& SoapAction,
                                      const VersaoSchema& versaoSchema) const {
    if (ModeloDFe.empty())
        throw EQvDFeException("ModeloDFe não pode ser vazio");
    if (UF.empty())
        throw EQvDFeException("UF não pode ser vazia");

    const double pedida = Versao;
    std::string sessao = ModeloDFe + "_" + UF + "_" + (homologacao ? "H" : "P");
    double versao = pedida;
    auto lerSessao = [&] {
        LerServicoChaveDeParams(sessao, NomeServico, versao, URL);
        LerServicoChaveDeParams(ini_.readString(sessao, "WSDL"), NomeServico, versao, Servico);
        LerServicoChaveDeParams(ini_.readString(sessao, "SoapAction"), NomeServico, versao, SoapAction);
    };
    lerSessao();

    std::vector<std::string> visitadas;
    // The first section on the way that says why it lacks an address gives
    // the reason, also when it sends the lookup on to another section.
    std::string motivo;
    while (URL.empty()) {
        for (const auto& v : visitadas)
            if (text::iequals(v, sessao))
                throw EQvDFeException("Redirecionamento circular detectado: Sessão " + aspas(sessao) +
                                      " no arquivo " + aspas(ResourceName));
        visitadas.push_back(sessao);
        if (!ini_.sectionExists(sessao))
            throw EQvDFeException("Sessão " + aspas(sessao) + ", não encontrada no arquivo " +
                                  aspas(ResourceName));
        if (motivo.empty())
            motivo = text::trim(ini_.readString(sessao, "Indisponivel"));
        const std::string usar = text::trim(ini_.readString(sessao, "Usar"));
        if (usar.empty()) {
            throw EQvDFeException("URL para o serviço " + aspas(NomeServico) + " não encontrada na sessão " +
                                  aspas(sessao) + " no arquivo " + aspas(ResourceName) +
                                  (motivo.empty() ? std::string() : ". " + motivo));
        }
        sessao = usar;
        versao = pedida;
        lerSessao();
    }

    if (versaoSchema) {
        const double v = versaoSchema(pedida);
        if (v > 0)
            versao = v;
    }
    Versao = versao > 0 ? versao : pedida;
}

} // namespace qv
