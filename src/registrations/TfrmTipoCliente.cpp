#include "registrations/TfrmTipoCliente.h"

#include "ui_TfrmTipoCliente.h"

#include "data/common/Config.h"
#include "data/classes/entidades/TClassPessoa.h"
#include "data/modules/DmPessoas.h"

namespace qv {
namespace {

DefCadastro definicaoTelaTipoCliente() {
    // Parties taken from an integration: the table is only listed.
    const bool opcoes = config()->OrigemIntegracaoBaseEmpresa.empty();
    return {QStringLiteral("TipoCliente"), 22, QStringLiteral("TipoCliente/excluido=false&"), QString::fromUtf8("Cadastro Tipo Cliente"), 50, opcoes};
}

} // namespace

TfrmTipoCliente::TfrmTipoCliente(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo, definicaoTelaTipoCliente(), std::make_unique<TDmTipoCliente>()), ui(std::make_unique<Ui::TfrmTipoCliente>()) {
    setWindowTitle(QString::fromUtf8("Tipo Empresa"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);
    SomenteLeituraEmVisualizacao({ui->cbxStatus, ui->edtDescricao});
}

TfrmTipoCliente::~TfrmTipoCliente() = default;

std::unique_ptr<TClassBase> TfrmTipoCliente::NovoObjeto() const {
    return std::make_unique<TClassTipoCliente>();
}

} // namespace qv
