#include "printing/relatorios/EscolhaRelatorio.h"

#include "data/common/FuncoesApoio.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"

#include <algorithm>

namespace qv {

const char* const kSecaoFavoritos = "RELATORIO FAVORITO";

namespace {

std::string textoEscolhaRelatorio(Dataset& t, std::string_view campo) {
    auto f = t.findField(campo);
    return f && !f->isNull() ? f->asString() : std::string();
}

std::int32_t inteiroEscolhaRelatorio(Dataset& t, std::string_view campo) {
    auto f = t.findField(campo);
    if (!f || f->isNull())
        return 0;
    try {
        return f->asInteger();
    } catch (const std::exception&) {
        return 0;
    }
}

bool booleano(Dataset& t, std::string_view campo) {
    auto f = t.findField(campo);
    if (!f || f->isNull())
        return false;
    try {
        return f->asBoolean();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::vector<DefinicaoRelatorio> LerDefinicoesRelatorio(Dataset& t) {
    std::vector<DefinicaoRelatorio> out;
    if (!t.isActive())
        return out;
    for (t.first(); !t.eof(); t.next()) {
        DefinicaoRelatorio d;
        d.Referencia = inteiroEscolhaRelatorio(t, "Referencia");
        d.Descricao = textoEscolhaRelatorio(t, "Descricao");
        d.SubSessao = textoEscolhaRelatorio(t, "SubSessao");
        d.TabelasFiltro = textoEscolhaRelatorio(t, "TabelasFiltro");
        d.Personalizado = booleano(t, "Personalizado");
        out.push_back(std::move(d));
    }
    return out;
}

bool RelatorioFavorito(std::int32_t referencia) {
    return TFuncoesApoio::ResgatarConfiguracao(kSecaoFavoritos, std::to_string(referencia)) == "S";
}

void GravarRelatorioFavorito(std::int32_t referencia, bool favorito) {
    TFuncoesApoio::GravarConfiguracao(kSecaoFavoritos, std::to_string(referencia), favorito ? "S" : "N");
}

void GravarMarcado(bool algum) { TFuncoesApoio::GravarConfiguracao(kSecaoFavoritos, "MARCADO", algum ? "S" : "N"); }

bool HaFavoritoMarcado() { return TFuncoesApoio::ResgatarConfiguracao(kSecaoFavoritos, "MARCADO") == "S"; }

std::vector<std::string> ItensSessao(const std::vector<DefinicaoRelatorio>& defs) {
    std::vector<std::string> out{"Todos", "Favoritos"};
    for (const auto& d : defs)
        if (!d.SubSessao.empty() && std::find(out.begin() + 2, out.end(), d.SubSessao) == out.end())
            out.push_back(d.SubSessao);
    return out;
}

std::vector<DefinicaoRelatorio> ItensLista(std::vector<DefinicaoRelatorio> defs, bool soFavoritos) {
    bool algum = false;
    for (auto& d : defs) {
        d.Favorito = RelatorioFavorito(d.Referencia);
        algum = algum || d.Favorito;
    }
    GravarMarcado(algum);
    std::stable_sort(defs.begin(), defs.end(),
                     [](const auto& a, const auto& b) { return a.Descricao < b.Descricao; });
    std::erase_if(defs, [soFavoritos](const auto& d) { return d.Referencia <= 0 || (soFavoritos && !d.Favorito); });
    return defs;
}

std::string SessaoNoPedido(std::string_view t) {
    return text::replaceAll(text::replaceAll(t, "ç", "!*"), "á", "!,");
}

std::string FiltroSessao(int indice, std::string_view t) {
    if (indice > 1)
        return "sessao=Relatorio&subsessao=" + SessaoNoPedido(t) + "&";
    return "sessao=Relatorio&";
}

std::vector<TabelaFiltro> TabelasDoFiltro(std::string_view TabelasFiltro) {
    std::vector<TabelaFiltro> out;
    for (const std::string& item : text::split(TabelasFiltro, "&")) {
        const std::string t = text::trim(item);
        if (t.empty())
            continue;
        TabelaFiltro f;
        f.texto = t;
        const auto espaco = t.find(' ');
        f.tabela = text::trim(t.substr(0, espaco));
        if (espaco != std::string::npos)
            if (const std::string alias = text::trim(t.substr(espaco + 1)); !alias.empty())
                f.prefixo = alias + ".";
        out.push_back(std::move(f));
        if (out.size() == 2)
            break;
    }
    return out;
}

std::int32_t IdArquivoRelatorio(std::int32_t referencia, bool csv, bool personalizado) {
    if (csv)
        return referencia + (personalizado ? 9999000 : 9000000);
    return referencia + (personalizado ? 999000 : 0);
}

std::vector<DefinicaoFiltro> LerDefinicoesFiltro(Dataset& t) {
    std::vector<DefinicaoFiltro> out;
    if (!t.isActive())
        return out;
    for (t.first(); !t.eof(); t.next()) {
        DefinicaoFiltro d;
        d.Descricao = textoEscolhaRelatorio(t, "Descricao");
        d.NumeroFiltro = inteiroEscolhaRelatorio(t, "NumeroFiltro");
        d.campoTabela = textoEscolhaRelatorio(t, "campoTabela");
        d.tabela = textoEscolhaRelatorio(t, "tabela");
        d.Tipo = textoEscolhaRelatorio(t, "Tipo");
        d.Texto1 = textoEscolhaRelatorio(t, "Texto1");
        d.Texto2 = textoEscolhaRelatorio(t, "Texto2");
        d.Filtro1 = textoEscolhaRelatorio(t, "Filtro1");
        d.Filtro2 = textoEscolhaRelatorio(t, "Filtro2");
        d.PadraoFiltro = textoEscolhaRelatorio(t, "PadraoFiltro");
        d.Funcao = textoEscolhaRelatorio(t, "Funcao");
        d.FuncaoOpcoes = textoEscolhaRelatorio(t, "FuncaoOpcoes");
        out.push_back(std::move(d));
    }
    return out;
}

bool PainelSemFiltros(const std::vector<DefinicaoFiltro>& defs) {
    return defs.empty() || (defs.size() == 1 && text::trim(defs.front().tabela).empty() &&
                            text::trim(defs.front().campoTabela).empty());
}

std::vector<std::string> CamposDoFiltro(const std::vector<DefinicaoFiltro>& defs, int filtro) {
    std::vector<std::string> out;
    for (const auto& d : defs) {
        const bool entra = filtro == 1 ? d.NumeroFiltro == 1 && !text::trim(d.campoTabela).empty() : d.NumeroFiltro > 1;
        if (entra)
            out.push_back(d.Descricao);
    }
    return out;
}

const DefinicaoFiltro* LocalizarDefinicao(const std::vector<DefinicaoFiltro>& defs, std::string_view t) {
    const std::string alvo = text::lower(text::trim(t));
    if (alvo.empty())
        return nullptr;
    for (const auto& d : defs)
        if (text::lower(d.Descricao) == alvo)
            return &d;
    for (const auto& d : defs)
        if (text::startsWith(text::lower(d.Descricao), alvo))
            return &d;
    return nullptr;
}

std::optional<TClassEmitirRelatorioFiltroTabela> CondicaoFiltro(const DefinicaoFiltro& def, const TabelaFiltro& tabela,
                                                                const ValorFiltro& v) {
    using Campo = ValorFiltro::Campo;
    TClassEmitirRelatorioFiltroTabela c;
    c.campoTabela = def.campoTabela;
    if (def.Tipo == "Tabela" || def.Tipo == "TabelaS") {
        // A list filter: the server looks the option up in its table.
        const bool presente = def.Tipo == "Tabela" ? v.campo == Campo::Combo : v.campo == Campo::Texto;
        if (!presente || (def.Tipo == "TabelaS" && text::trim(v.texto).empty()))
            return std::nullopt;
        c.Tabela = def.tabela;
        c.Prefixo = tabela.prefixo;
        c.opcao = v.texto;
        return c;
    }
    c.Prefixo = def.campoTabela.find('.') == std::string::npos ? tabela.prefixo : std::string();
    switch (v.campo) {
    case Campo::Texto:
        if (text::trim(v.texto).empty())
            return std::nullopt;
        c.Operador = def.Tipo == "Integer" ? "IGUAL" : "CONTEM";
        c.opcao = v.texto;
        return c;
    case Campo::Radio:
        c.Operador = "IGUAL";
        c.opcao = v.primeiro ? def.Filtro1 : def.Filtro2;
        return c;
    case Campo::Combo:
        c.Operador = "IGUAL";
        c.opcao = v.texto;
        return c;
    case Campo::Datas:
        c.Operador = "ENTRE";
        c.opcao = v.inicio;
        c.OpcaoFinal = v.fim;
        return c;
    case Campo::Nenhum:
        break;
    }
    return std::nullopt;
}

} // namespace qv
