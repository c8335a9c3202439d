#include "registrations/TfrmIntermediador.h"

#include "ui_TfrmIntermediador.h"

#include "data/classes/entidades/TClassTributacao.h"
#include "data/modules/DmFiscais.h"

namespace qv {
namespace {

DefCadastro definicaoTelaIntermediador() {
    return {QStringLiteral("Intermediador"), 48, QStringLiteral("Intermediador/excluido=false&"), QString::fromUtf8("Cadastro Intermediador")};
}

} // namespace

TfrmIntermediador::TfrmIntermediador(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo, definicaoTelaIntermediador(), std::make_unique<TDmIntermediador>()), ui(std::make_unique<Ui::TfrmIntermediador>()) {
    setWindowTitle(QString::fromUtf8("Intermediador"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);
    SomenteLeituraEmVisualizacao({ui->cbxStatus, ui->edtDescricao});
    AtribuirMascaraCnpj(ui->edtCnpj);
}

TfrmIntermediador::~TfrmIntermediador() = default;

std::unique_ptr<TClassBase> TfrmIntermediador::NovoObjeto() const {
    return std::make_unique<TClassIntermediador>();
}

} // namespace qv
