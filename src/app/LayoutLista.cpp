#include "app/LayoutLista.h"

#include "data/catalog/ListGeometry.h"
#include "platform/Text.h"

#include <algorithm>

namespace qv {

std::string nomeObjetoTexto(int k) {
    return (k <= 9 ? "T0" : "T") + std::to_string(k);
}

namespace {

struct Estado {
    LayoutLista out;
    int x1 = 0;
    int x2 = 0;
    int linhas = 1;
    bool comCabecalho = false;
};

void posicionar(Estado& e, int k, const DefCampo& f, AlinhamentoObjeto alinhamento) {
    if (k < 0 || k >= static_cast<int>(e.out.Objetos.size()))
        return;
    const int w = listColumnWidthPixels(f);
    ObjetoItem& obj = e.out.Objetos[static_cast<std::size_t>(k)];
    if (f.LinhaGrid() == 2 && e.linhas > 1) {
        if (e.comCabecalho) {
            e.out.AlturaMinimaCabecalho = std::max(e.out.AlturaMinimaCabecalho, 55);
            if (!f.Cabecalho.empty()) {
                e.out.Cabecalho.push_back({f.Cabecalho, e.x2 + 10, 25, false, w});
            }
        }
        obj.X = e.x2;
        obj.Y = 30;
        e.x2 += w + 5;
        if (e.out.LarguraLista < e.x2)
            e.out.LarguraLista = e.x2 + w + 5;
    } else {
        if (e.comCabecalho && !f.Cabecalho.empty()) {
            e.out.Cabecalho.push_back({f.Cabecalho, e.x1 + 10, 5, f.Cabecalho == "Seleção", w});
        }
        obj.X = e.x1;
        obj.Y = 0;
        e.x1 += w + 5;
        if (e.out.LarguraLista < e.x1)
            e.out.LarguraLista = e.x1 + w + 5;
    }
    obj.Largura = w;
    obj.Altura = 25;
    obj.Visivel = true;
    obj.TipoCampo = f.TipoCampo;
    const std::string nome = text::asciiUpper(obj.Nome);
    if (nome != "IMAGEMAUXILIAR" && nome != "CHECKITEM") {
        obj.Alinhamento = alinhamento;
        if (f.DFont.Size > 0)
            obj.FonteTamanho = f.DFont.Size;
        obj.FonteCor = f.DFont.Color;
        obj.FonteNegrito = (f.DFont.Style & FontStyleBold) != 0;
        obj.FonteItalico = (f.DFont.Style & FontStyleItalic) != 0;
        obj.FonteSublinhado = (f.DFont.Style & FontStyleUnderline) != 0;
        obj.FonteRiscado = (f.DFont.Style & FontStyleStrikeOut) != 0;
    }
}

} // namespace

LayoutLista calcularLayoutLista(const std::vector<DefCampo>& campos, int linhas,
                                const std::vector<std::string>& objetos, int larguraAtual,
                                bool comCabecalho) {
    Estado e;
    e.linhas = linhas;
    e.comCabecalho = comCabecalho;
    e.out.LarguraLista = larguraAtual;
    e.out.AlturaItem = listItemHeight(linhas);
    int pImg = 0;
    int pChk = 0;
    for (std::size_t i = 0; i < objetos.size(); ++i) {
        ObjetoItem obj;
        obj.Nome = objetos[i];
        e.out.Objetos.push_back(obj);
        const std::string nome = text::asciiUpper(objetos[i]);
        if (nome == "IMAGEMAUXILIAR")
            pImg = static_cast<int>(i) + 1;
        if (nome == "CHECKITEM")
            pChk = static_cast<int>(i) + 1;
    }

    int n = 0;
    int s = 0;
    const int total = static_cast<int>(objetos.size());
    for (const DefCampo& f : campos) {
        if (s == total) {
            e.out.Excedido = true;
            break;
        }
        if (!f.ApresentaGrid)
            continue;
        if (f.TipoCampo == "ImagemAuxiliar") {
            if (pImg > 0)
                posicionar(e, pImg - 1, f, AlinhamentoObjeto::Inicio);
            continue;
        }
        if (f.TipoCampo == "CheckItem") {
            if (pChk > 0) {
                posicionar(e, pChk - 1, f, AlinhamentoObjeto::Inicio);
                e.out.TemColunaCheck = true;
            }
            continue;
        }
        if (s == pImg - 1 || s == pChk - 1)
            ++s;
        if (s >= total) {
            e.out.Excedido = true;
            break;
        }
        ++n;
        const std::string nomeTexto = nomeObjetoTexto(n);
        e.out.Colunas.push_back({nomeTexto, f.NomeNaClasse, f.TipoCampo});
        e.out.Objetos[static_cast<std::size_t>(s)].Campo = f.NomeNaClasse;
        posicionar(e, s, f, f.TipoCampo == "Currency" ? AlinhamentoObjeto::Fim : AlinhamentoObjeto::Inicio);
        ++s;
    }
    return e.out;
}

std::vector<std::string> objetosListagemPadrao() {
    std::vector<std::string> objs{"T01", "ImagemAuxiliar"};
    for (int k = 2; k <= 19; ++k)
        objs.push_back(nomeObjetoTexto(k));
    objs.push_back("CheckItem");
    objs.push_back("T20");
    objs.push_back("T21");
    return objs;
}

} // namespace qv
