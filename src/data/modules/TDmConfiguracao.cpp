#include "data/modules/TDmConfiguracao.h"

#include "data/classes/entidades/TClassConfiguracao.h"
#include "platform/Text.h"

namespace qv {
namespace {
constexpr DescritorEntidade kConfiguracao{"uDmConfiguracao", "Configuracao/", Ramo::Fixo, 5, "Configuracao", "",
                                          "Cnf"};
constexpr int kProcesso = 82;
constexpr int kMaterialSuporte = 103;

// The settings row under the cursor as the body of its update.
TClassConfiguracao linhaAtual(Dataset& t) {
    TClassConfiguracao o;
    if (auto r = t.findField("Referencia"))
        o.Referencia = r->asInteger();
    if (auto d = t.findField("Descricao"))
        o.Descricao = d->asString();
    if (auto c = t.findField("Conteudo"))
        o.Conteudo = c->asString();
    return o;
}
} // namespace

TDmConfiguracao::TDmConfiguracao() : TDmEntidade(kConfiguracao) {}

bool TDmConfiguracao::Buscar(const std::string& Filtro, Callback FuncaoErroBusca, Callback FuncaoSucessoBusca) {
    return TDmEntidade::Buscar(Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca));
}

bool TDmConfiguracao::localizar(const std::string& Chave) {
    Dataset& t = memTable(1);
    if (!t.isActive() || t.isEmpty())
        return false;
    const std::string chave = text::upper(Chave);
    for (t.first(); !t.eof(); t.next()) {
        auto d = t.findField("Descricao");
        if (d && text::upper(d->asString()) == chave)
            return true;
    }
    return false;
}

std::string TDmConfiguracao::ObterConfiguracao(const std::string& Chave) {
    if (!localizar(Chave))
        return {};
    auto c = memTable(1).findField("Conteudo");
    return c ? text::upper(c->asString()) : std::string();
}

void TDmConfiguracao::SetarConfiguracao(const std::string& Chave, const std::string& Valor) {
    Dataset& t = *RTabela(1, kConfiguracao.catalogo, true);
    if (!t.isActive())
        t.open();
    if (localizar(Chave)) {
        t.edit();
        t.fieldByName("Conteudo").setString(text::upper(Valor));
    } else {
        t.append();
        t.fieldByName("Referencia").setInteger(0);
        t.fieldByName("Descricao").setString(Chave);
        t.fieldByName("Conteudo").setString(Valor);
    }
    t.post();
}

bool TDmConfiguracao::Atualizar() {
    Dataset& t = memTable(1);
    if (!t.isActive())
        return true;
    for (int i = 0; i < t.recordCount(); ++i) {
        t.moveTo(i);
        TClassConfiguracao o = linhaAtual(t);
        Alterar(o);
    }
    return true;
}

bool TDmConfiguracao::AtualizarChaves(const std::vector<std::string>& Chaves) {
    bool ok = true;
    for (const std::string& chave : Chaves) {
        if (!localizar(chave))
            continue;
        TClassConfiguracao o = linhaAtual(memTable(1));
        if (!Alterar(o))
            ok = false;
    }
    return ok;
}

bool TDmConfiguracao::Alterar(TClassConfiguracao& OConfiguracao) { return TDmEntidade::Alterar(OConfiguracao); }

bool TDmConfiguracao::BuscarMaterialSuporte(const std::string& Filtro, Callback FuncaoErroBusca,
                                            Callback FuncaoSucessoBusca) {
    return Ler(3, kMaterialSuporte, "MaterialSuporte/" + Filtro, std::move(FuncaoSucessoBusca),
               std::move(FuncaoErroBusca));
}

bool TDmConfiguracao::RecalcularEstoque(const std::string& Filtro) {
    return Ler(2, kProcesso, "RecalcularEstoqueProcesso/" + Filtro);
}

bool TDmConfiguracao::AtualizaTabelas(const std::string& Filtro) {
    return Ler(2, kProcesso, "AtualizaTabelas/" + Filtro);
}

bool TDmConfiguracao::ApagarHomologacao() {
    return Buscar02("DeletarHomologacao/" + RefCliente(), msg::ErroApagarHomologacao, true);
}

} // namespace qv
