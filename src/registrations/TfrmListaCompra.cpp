#include "registrations/TfrmListaCompra.h"

#include "ui_TfrmListaCompra.h"

#include "app/TListView.h"
#include "data/classes/entidades/TClassDepartamento.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmTabelasProduto.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmListaApoio.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace qv {

TfrmListaCompra::TfrmListaCompra(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("ListaCompra"), 86, QStringLiteral("ListaCompra/excluido=false&"),
                    QStringLiteral("Lista Compras")},
                   std::make_unique<TDmListaCompra>()),
      ui(std::make_unique<Ui::TfrmListaCompra>()) {
    setWindowTitle(QStringLiteral("Lista Compras"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);
    ui->edtDescricao->setReadOnly(true);

    auto* acessorio = new QVBoxLayout(pnlAcessorio);
    acessorio->setContentsMargins(8, 0, 8, 0);
    lblbtnApagarLIstaCompra = new QPushButton(QStringLiteral("Apagar Lista de Compras"), pnlAcessorio);
    lblbtnApagarLIstaCompra->setObjectName(QStringLiteral("lblbtnApagarLIstaCompra"));
    acessorio->addWidget(lblbtnApagarLIstaCompra);
    acessorio->addStretch(1);
    connect(lblbtnApagarLIstaCompra, &QPushButton::clicked, this, [this] { lblbtnApagarLIstaCompraClick(); });

    BuscaVinculada b;
    b.mensagem = QStringLiteral("Produto");
    b.edtCodigo = ui->edtProduto_Ref;
    b.criar = [](QWidget* dono) -> TfrmGridPadrao* { return TfrmListaApoio::Produtos(dono); };
    b.campos = {{QStringLiteral("referencia"), QStringLiteral("produto_Ref")},
                {QStringLiteral("descricao"), QStringLiteral("descricao")},
                {QStringLiteral("unidade"), QStringLiteral("unidade")}};
    b.aoEscolher = [this](Dataset&) {
        if (Dataset* t = Tabela())
            t->fieldByName("quantidade").setDouble(1);
    };
    buscaProduto_ = &LigarBusca(std::move(b), ui->btnEditProduto_Ref);
}

TfrmListaCompra::~TfrmListaCompra() = default;

std::unique_ptr<TClassBase> TfrmListaCompra::NovoObjeto() const {
    return std::make_unique<TClassListaCompra>();
}

bool TfrmListaCompra::CarregarProduto(bool Mostrar) {
    return CarregarVinculo(*buscaProduto_, Mostrar);
}

bool TfrmListaCompra::GravarInclusao() {
    const bool ok = TfrmCadastro::GravarInclusao();
    if (ok)
        relerApos_ = ReferenciaAtual();
    return ok;
}

void TfrmListaCompra::AoMudarModo(bool Editando) {
    if (Editando || relerApos_.empty())
        return;
    // Back in the list after an insert: the list is read again and stays on the new entry.
    const std::string r = std::exchange(relerApos_, std::string());
    btnBuscarClick(nullptr);
    Dataset* t = Tabela();
    for (int i = 0; t != nullptr && i < lvwListagem->model()->rowCount(); ++i) {
        t->moveTo(i);
        if (ReferenciaAtual() == r) {
            lvwListagem->setItemIndex(i);
            return;
        }
    }
    if (t != nullptr && !t->isEmpty())
        t->first();
}

bool TfrmListaCompra::Incluir(TClassBase& objeto) {
    return static_cast<TDmListaCompra&>(Modulo()).Incluir(static_cast<TClassListaCompra&>(objeto));
}

bool TfrmListaCompra::Alterar(TClassBase& objeto) {
    return static_cast<TDmListaCompra&>(Modulo()).Alterar(static_cast<TClassListaCompra&>(objeto));
}

bool TfrmListaCompra::Excluir(const std::string& referencia) {
    return static_cast<TDmListaCompra&>(Modulo()).Excluir(referencia);
}

void TfrmListaCompra::lblbtnApagarLIstaCompraClick() {
    // Every entry goes at once on the server: only after the user says so.
    if (TExibirMensagem::Exibir("uFrmListaCompra", "Confirma#Deseja realmente apagar toda a lista de compras ?") != 6)
        return;
    static_cast<TDmListaCompra&>(Modulo()).ApagarListaCompra();
    btnBuscarClick(nullptr);
}

} // namespace qv
