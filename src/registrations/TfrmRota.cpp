#include "registrations/TfrmRota.h"

#include "ui_TfrmRota.h"

#include "data/common/Config.h"
#include "data/classes/entidades/TClassPessoa.h"
#include "data/modules/DmPessoas.h"

namespace qv {
namespace {

DefCadastro definicaoTelaRota() {
    // Parties taken from an integration: the table is only listed.
    const bool opcoes = config()->OrigemIntegracaoBaseEmpresa.empty();
    return {QStringLiteral("Rota"), 121, QStringLiteral("Rota/excluido=false&"), QString::fromUtf8("Cadastro Rota"), 50, opcoes};
}

} // namespace

TfrmRota::TfrmRota(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo, definicaoTelaRota(), std::make_unique<TDmRota>()), ui(std::make_unique<Ui::TfrmRota>()) {
    setWindowTitle(QString::fromUtf8("Rota"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);
    SomenteLeituraEmVisualizacao({ui->cbxStatus, ui->edtDescricao});
}

TfrmRota::~TfrmRota() = default;

std::unique_ptr<TClassBase> TfrmRota::NovoObjeto() const {
    return std::make_unique<TClassRota>();
}

} // namespace qv
