#include "registrations/TfrmCarrinho.h"

#include "ui_TfrmCarrinho.h"

#include "app/ServicosTela.h"
#include "data/classes/entidades/TClassDepartamento.h"
#include "data/modules/DmTabelasProduto.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmListaApoio.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

TfrmCarrinho::TfrmCarrinho(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("Carrinho"), 46, QStringLiteral("Carrinho/excluido=false&"),
                    QStringLiteral("Carrinho de Compra")},
                   std::make_unique<TDmCarrinho>()),
      ui(std::make_unique<Ui::TfrmCarrinho>()) {
    setWindowTitle(QStringLiteral("Carrinho de Compra"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);

    BuscaVinculada b;
    b.mensagem = QStringLiteral("Produto");
    b.edtCodigo = ui->edtRefProduto;
    b.criar = [](QWidget* dono) -> TfrmGridPadrao* { return TfrmListaApoio::Produtos(dono); };
    b.campos = {{QStringLiteral("referencia"), QStringLiteral("refProduto")},
                {QStringLiteral("descricao"), QStringLiteral("descricao")}};
    b.aoEscolher = [this](Dataset& produto) {
        Dataset* t = Tabela();
        if (t == nullptr)
            return;
        if (t->fieldByName("quantidade").asDouble() <= 0)
            t->fieldByName("quantidade").setDouble(1);
        if (auto venda = produto.findField("venda"))
            t->fieldByName("precoPago").setCurrency(venda->asCurrency());
    };
    buscaProduto_ = &LigarBusca(std::move(b), ui->btnEditRefProduto);
}

TfrmCarrinho::~TfrmCarrinho() = default;

std::unique_ptr<TClassBase> TfrmCarrinho::NovoObjeto() const {
    return std::make_unique<TClassCarrinho>();
}

QString TfrmCarrinho::CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) {
    return tipo == QLatin1String("DateTime") ? QStringLiteral("dataCadastro") : filtroServidor;
}

void TfrmCarrinho::Open(const QString& vId) {
    if (vId.trimmed().isEmpty())
        return;
    CPF_CNPJ = vId.trimmed();
    FiltroAtual = "cpf_cnpj=" + TratarStringFiltro(CPF_CNPJ).toStdString() + "&";
    btnBuscarNovoClick(nullptr);
    cbxCampoPesquisa->setEnabled(false);
    cbxCampoPesquisa2->setEnabled(false);
    btnBuscar->setEnabled(false);
    pnlPesquisa->setEnabled(false);
    servicosTela().ExecutarModal(this);
}

bool TfrmCarrinho::CarregarProduto(bool Mostrar) {
    return CarregarVinculo(*buscaProduto_, Mostrar);
}

void TfrmCarrinho::Preparar(bool Inserir, bool Alterar, bool Visualizar) {
    if (Inserir)
        Escrever("cpf_CNPJ", CPF_CNPJ);
    if (Inserir || Alterar)
        AjustarSomenteLeitura(false);
    if (Visualizar)
        AjustarSomenteLeitura(true);
}

void TfrmCarrinho::AjustarSomenteLeitura(bool SomenteLeitura) {
    ui->edtCPF_CNPJ->setReadOnly(true);
    ui->edtDescricao->setReadOnly(true);
    for (QLineEdit* e : {ui->edtRefProduto, ui->edtQuantidade, ui->edtPrecoPago})
        e->setReadOnly(SomenteLeitura);
    ui->btnEditRefProduto->setEnabled(!SomenteLeitura);
}

} // namespace qv
