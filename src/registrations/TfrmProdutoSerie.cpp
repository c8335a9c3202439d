#include "registrations/TfrmProdutoSerie.h"

#include "app/ServicosTela.h"
#include "data/classes/TClassCadastro.h"
#include "data/modules/DmProduto.h"

#include <QPushButton>

namespace qv {

TfrmProdutoSerie::TfrmProdutoSerie(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("ProdutoSerie"), 61, QStringLiteral("ProdutoSerie/"),
                    QString::fromUtf8("Estoque Série Produto"), 0, false, false},
                   std::make_unique<TDmProdutoSerie>()) {
    setWindowTitle(QString::fromUtf8("Estoque Série Produto"));
}

std::unique_ptr<TClassBase> TfrmProdutoSerie::NovoObjeto() const {
    return std::make_unique<TClassCadastro>();
}

void TfrmProdutoSerie::AbrirDoProduto(const std::string& produtoRef) {
    CarregarGridPadrao(true, false, QStringLiteral("Produto_Ref"), QStringLiteral("produto"),
                       QString::fromStdString(produtoRef), QStringLiteral("Estoque Produto"), false);
    // For reading only: the way back, no pick.
    btnRetorna->show();
    servicosTela().ExecutarModal(this);
}

} // namespace qv
