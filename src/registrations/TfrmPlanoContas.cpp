#include "registrations/TfrmPlanoContas.h"

#include "ui_TfrmPlanoContas.h"

#include "data/classes/entidades/TClassBanco.h"
#include "data/modules/DmFinanceiros.h"

namespace qv {
namespace {

DefCadastro definicaoTelaPlanoContas() {
    return {QStringLiteral("PlanoContas"), 16, QStringLiteral("PlanoContas/excluido=false&"), QString::fromUtf8("Cadastro Classificação Conta")};
}

} // namespace

TfrmPlanoContas::TfrmPlanoContas(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo, definicaoTelaPlanoContas(), std::make_unique<TDmPlanoContas>()), ui(std::make_unique<Ui::TfrmPlanoContas>()) {
    setWindowTitle(QString::fromUtf8("Classificação de Conta"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);
    SomenteLeituraEmVisualizacao({ui->cbxStatus, ui->edtDescricao});
    cmdPadrao()->AtribuirTecla(ui->cbxTipo, TcmdPadrao::Evento::KeyDown, &TcmdPadrao::cbxBloqueioKeyDown);
}

TfrmPlanoContas::~TfrmPlanoContas() = default;

std::unique_ptr<TClassBase> TfrmPlanoContas::NovoObjeto() const {
    return std::make_unique<TClassPlanoContas>();
}

void TfrmPlanoContas::Preparar(bool Inserir, bool, bool) {
    if (Inserir)
        Escrever("tipo", QStringLiteral("Receber"));
}

} // namespace qv
