#include "registrations/TfrmListaApoio.h"

#include "data/classes/TClassBase.h"
#include "data/modules/TDmEntidade.h"

namespace qv {
namespace {

// The descriptor comes first among the bases, so it exists when the module reads it.
struct DescritorApoio {
    DescritorEntidade descritor;
};

// A table read by its search resource, written by nobody.
class TDmListaApoio : private DescritorApoio, public TDmEntidade {
public:
    explicit TDmListaApoio(int tabela)
        : DescritorApoio{{"uDmListaApoio", "", Ramo::Fixo, tabela}}, TDmEntidade(descritor) {}
};

} // namespace

TfrmListaApoio::TfrmListaApoio(QWidget* owner, ModoCriacao modo, const QString& titulo, int tabela,
                               const QString& busca)
    : TfrmCadastro(owner, modo, {titulo, tabela, busca, titulo, 50, false}, std::make_unique<TDmListaApoio>(tabela)) {
    setWindowTitle(titulo);
}

TfrmListaApoio* TfrmListaApoio::Produtos(QWidget* dono) {
    auto* f = new TfrmListaApoio(dono, ModoCriacao::CreateSemLinkDiretoConsulta, QStringLiteral("Produto"), 17,
                                 QStringLiteral("Produto/excluido=false&"));
    f->FormCreate();
    f->marcarCriado();
    return f;
}

TfrmListaApoio* TfrmListaApoio::Empresas(QWidget* dono) {
    auto* f = new TfrmListaApoio(dono, ModoCriacao::CreateSemLinkDiretoConsulta, QStringLiteral("Empresa"), 7,
                                 QStringLiteral("Cliente/excluido=false&"));
    f->FormCreate();
    f->marcarCriado();
    return f;
}

std::unique_ptr<TClassBase> TfrmListaApoio::NovoObjeto() const {
    return nullptr;
}

} // namespace qv
