#include "registrations/TfrmPlanoContasContabil.h"

#include "ui_TfrmPlanoContasContabil.h"

#include "data/classes/entidades/TClassBanco.h"
#include "data/modules/DmFinanceiros.h"

namespace qv {
namespace {

DefCadastro definicaoTelaPlanoContasContabil() {
    return {QStringLiteral("PlanoContasContabil"), 110, QStringLiteral("PlanoContasContabil/excluido=false&"), QString::fromUtf8("Cadastro Classificação Conta Contábil")};
}

} // namespace

TfrmPlanoContasContabil::TfrmPlanoContasContabil(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo, definicaoTelaPlanoContasContabil(), std::make_unique<TDmPlanoContasContabil>()), ui(std::make_unique<Ui::TfrmPlanoContasContabil>()) {
    setWindowTitle(QString::fromUtf8("Classificação de Conta"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);
    SomenteLeituraEmVisualizacao({ui->cbxStatus, ui->edtDescricao});
    AtribuirMascaraCnpj(ui->edtCnpj_Est);
}

TfrmPlanoContasContabil::~TfrmPlanoContasContabil() = default;

std::unique_ptr<TClassBase> TfrmPlanoContasContabil::NovoObjeto() const {
    return std::make_unique<TClassPlanoContasContabil>();
}

void TfrmPlanoContasContabil::Preparar(bool Inserir, bool, bool) {
    if (Inserir) {
        Escrever("natureza", QStringLiteral("01 - Contas de ativo"));
        Escrever("tipo", QString::fromUtf8("S - Sintética (grupo de contas)"));
        Escrever("tipoProduto", QStringLiteral("Nenhum"));
    }
}

} // namespace qv
