#include "data/common/ConfiguracaoNFCe.h"

#include "data/common/FuncoesApoio.h"
#include "platform/Text.h"

#include <algorithm>

namespace qv {

namespace {

std::string ler(const char* chave) {
    return TFuncoesApoio::ResgatarConfiguracao(ConfiguracaoNFCe::Secao, chave);
}

bool lerChave(const char* chave, bool padrao) {
    const std::string v = ler(chave);
    // A missing key takes the default; a present one follows the switch rule.
    const auto chaves = TFuncoesApoio::ResgatarGrupoConfiguracao(ConfiguracaoNFCe::Secao);
    const bool existe = std::any_of(chaves.begin(), chaves.end(), [&](const std::string& k) {
        return text::upper(k) == text::upper(chave);
    });
    return existe ? chaveLigada(v) : padrao;
}

std::string lerTexto(const char* chave, const char* padrao) {
    const std::string v = text::trim(ler(chave));
    return v.empty() ? padrao : v;
}

void gravar(const char* chave, std::string_view valor) {
    TFuncoesApoio::GravarConfiguracao(ConfiguracaoNFCe::Secao, chave, valor);
}

void gravarChave(const char* chave, bool valor) {
    gravar(chave, std::string_view(valor ? "S" : "N"));
}

} // namespace

bool chaveLigada(std::string_view valor) {
    return text::upper(text::trim(valor)) == "S";
}

std::string obsParaChave(std::string_view linha) {
    std::string s;
    for (std::size_t i = 0; i < linha.size(); ++i) {
        const char c = linha[i];
        if (c == '%')
            s += "%25";
        else if (c == '=')
            s += "%3D";
        else if (i == 0 && c == ';')
            s += "%3B";
        else if (i == 0 && c == '[')
            s += "%5B";
        else
            s += c;
    }
    return s;
}

std::string chaveParaObs(std::string_view chave) {
    std::string s;
    for (std::size_t i = 0; i < chave.size(); ++i) {
        if (chave[i] == '%' && i + 2 < chave.size()) {
            const std::string_view cod = chave.substr(i + 1, 2);
            const char c = cod == "25" ? '%' : cod == "3D" ? '=' : cod == "3B" ? ';' : cod == "5B" ? '[' : 0;
            if (c) {
                s += c;
                i += 2;
                continue;
            }
        }
        s += chave[i];
    }
    return s;
}

ConfiguracaoNFCe ConfiguracaoNFCe::Carregar() {
    ConfiguracaoNFCe c;
    c.SolicitarCPF = lerChave("SOLICITAR CPF", false);
    c.Serie = ler("SERIE");
    c.ModeloBalanca = ler("MODELO BALANCA");
    c.PortaBalanca = ler("PORTA BALANCA");
    c.BalancaAutomatica = lerChave("BALANCA AUTOMATICA", true);
    c.IdentificarClienteInicio = lerChave("IDENTIFICAR CLIENTE INICIO", false);
    c.Danfe57 = lerChave("DANFE 57", false);
    c.ImprimirDanfeDireto = lerChave("IMPRIMIR DANFE DIRETO", false);
    c.GerarPdfCaixa = lerChave("GERAR PDF CAIXA", false);
    c.ModeloTef = ler("MODELO TEF");
    c.DigitarObs = lerChave("DIGITAR OBS", false);
    c.TefCodigoLoja = lerTexto("TEF CODIGO LOJA", "00000000");
    c.TefNumeroTerminal = lerTexto("TEF NUMERO TERMINAL", "SE000001");
    c.TefServidor = lerTexto("TEF SERVIDOR", "127.0.0.1");
    c.IniServicos = ler("INI SERVICOS");
    c.ArquivoCA = ler("ARQUIVO CA");
    for (const std::string& k : TFuncoesApoio::ResgatarGrupoConfiguracao(SecaoObs))
        c.ObservacoesFixas.push_back(chaveParaObs(k));
    return c;
}

void ConfiguracaoNFCe::Gravar() const {
    gravarChave("SOLICITAR CPF", SolicitarCPF);
    gravar("SERIE", text::trim(Serie));
    gravar("MODELO BALANCA", ModeloBalanca);
    gravar("PORTA BALANCA", PortaBalanca);
    gravarChave("BALANCA AUTOMATICA", BalancaAutomatica);
    gravarChave("IDENTIFICAR CLIENTE INICIO", IdentificarClienteInicio);
    gravarChave("DANFE 57", Danfe57);
    gravarChave("IMPRIMIR DANFE DIRETO", ImprimirDanfeDireto);
    gravarChave("GERAR PDF CAIXA", GerarPdfCaixa);
    gravar("MODELO TEF", ModeloTef);
    gravarChave("DIGITAR OBS", DigitarObs);
    gravar("TEF CODIGO LOJA", text::trim(TefCodigoLoja));
    gravar("TEF NUMERO TERMINAL", text::trim(TefNumeroTerminal));
    gravar("TEF SERVIDOR", text::trim(TefServidor));
    gravar("INI SERVICOS", text::trim(IniServicos));
    gravar("ARQUIVO CA", text::trim(ArquivoCA));
    TFuncoesApoio::ApagarGrupoConfiguracao(SecaoObs);
    for (const std::string& linha : ObservacoesFixas) {
        if (text::trim(linha).empty())
            continue;
        TFuncoesApoio::GravarConfiguracao(SecaoObs, obsParaChave(text::trim(linha)), "");
    }
}

bool ConfiguracaoNFCe::SerieConfigurada() const {
    return !text::trim(Serie).empty();
}

bool ConfiguracaoNFCe::TefAtivo() const {
    const std::string t = text::upper(text::trim(ModeloTef));
    return !t.empty() && t != "NENHUM";
}

} // namespace qv
