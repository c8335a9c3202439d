#include "fiscal/tax/ListaCfop.h"

#include "platform/Text.h"

namespace qv {

namespace {

// Models registered here that are not NF-e, listed on an "SS" page too.
constexpr const char* ModelosNaoNFe = "06;07;08;09;10;11;21;22;26;27;28;29;57;66;67;SE;";

bool doModelo(const CfopCadastrado& c, const FiltroCfop& f) {
    if (c.Modelo == f.modeloNF)
        return true;
    return f.modeloNF == "SS" && !c.Modelo.empty() && text::contains(ModelosNaoNFe, c.Modelo + ";");
}

bool naDirecao(const CfopCadastrado& c, const FiltroCfop& f) {
    if (f.ufDestinatario.empty())
        return true;
    const char p = f.presencaConsumidor.empty() ? ' ' : f.presencaConsumidor[0];
    const bool interna = f.ufDestinatario == f.ufEmitente || p == '1' || p == '5';
    const char d = c.Codigo.empty() ? ' ' : c.Codigo[0];
    if (text::upper(f.tipoRegistro) != "D")
        return interna ? d == '5' : d == '6' || d == '7';
    return interna ? d == '1' : d == '2' || d == '3';
}

} // namespace

ListaCfop PreencherCbxCfop(const std::vector<CfopCadastrado>& cfops, const FiltroCfop& filtro) {
    ListaCfop lista;
    for (const CfopCadastrado& c : cfops) {
        if (!text::contains(c.TipoNotaFiscal, filtro.tipoNotaFiscal + ";") || !doModelo(c, filtro) ||
            (!filtro.serieNF.empty() && c.Serie != filtro.serieNF) || text::upper(c.Status) != "ATIVO" ||
            !naDirecao(c, filtro))
            continue;
        lista.entradas.push_back(c.Codigo + " - " + text::left(c.Descricao, 70));
        lista.linhas.push_back(&c);
        if (lista.prioridade.empty() && text::upper(c.Prioridade) == "SIM")
            lista.prioridade = c.Codigo;
    }
    return lista;
}

} // namespace qv
