#include "registrations/TfrmVendedor.h"

#include "ui_TfrmVendedor.h"

#include "app/TBindSource.h"
#include "app/TfrmUsuario.h"
#include "data/classes/entidades/TClassPessoa.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmPessoas.h"
#include "platform/dataset/Dataset.h"
#include "registrations/RegrasCadastro.h"

namespace qv {

TfrmVendedor::TfrmVendedor(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("Vendedor"), 28, QStringLiteral("Vendedor/excluido=false&"),
                    QStringLiteral("Cadastro Vendedor")},
                   std::make_unique<TDmVendedor>()),
      ui(std::make_unique<Ui::TfrmVendedor>()), DmTipoCliente(std::make_unique<TDmTipoCliente>()) {
    setWindowTitle(QStringLiteral("Vendedor"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);
    SomenteLeituraEmVisualizacao(
        {ui->cbxStatus, ui->edtNome, ui->edtSobrenome, ui->edtUsuario_Ref, ui->edtComissao, ui->btnEditUsuario_Ref});
    BuscaVinculada b;
    b.mensagem = QString::fromUtf8("Usuario");
    b.edtCodigo = ui->edtUsuario_Ref;
    b.criar = [](QWidget* dono) -> TfrmGridPadrao* {
        return CriarFormulario<TfrmUsuario>(dono, ModoCriacao::CreateSemLinkDiretoConsulta);
    };
    b.campos = {{QStringLiteral("referencia"), QStringLiteral("usuario_Ref")},
                {QStringLiteral("nome"), QStringLiteral("usuario_Nome")}};
    b.depois = [this] { VerificarUsuarioUnico(); };
    buscaUsuario_ = &LigarBusca(std::move(b), ui->btnEditUsuario_Ref);
}

TfrmVendedor::~TfrmVendedor() = default;

std::unique_ptr<TClassBase> TfrmVendedor::NovoObjeto() const {
    return std::make_unique<TClassVendedor>();
}

bool TfrmVendedor::CarregarUsuario(bool Mostrar) {
    return CarregarVinculo(*buscaUsuario_, Mostrar);
}

void TfrmVendedor::Preparar(bool, bool, bool) {
    PreencherTipoCliente();
}

void TfrmVendedor::PreencherTipoCliente() {
    DmTipoCliente->Buscar("");
    const QString atual = Valor("tipoCliente");
    QComboBox* cbx = ui->cbxTipoCliente;
    const QSignalBlocker bloqueio(cbx);
    cbx->clear();
    cbx->addItem(QStringLiteral("Nenhum"));
    int selecao = 0;
    Dataset& t = DmTipoCliente->memTable(1);
    for (t.first(); t.isActive() && !t.eof(); t.next()) {
        const QString d = QString::fromStdString(t.fieldByName("descricao").asString());
        cbx->addItem(d);
        if (d == atual)
            selecao = cbx->count() - 1;
    }
    cbx->setCurrentIndex(selecao);
}

void TfrmVendedor::VerificarUsuarioUnico() {
    TDmVendedor todos;
    todos.Buscar("");
    std::vector<cadastro::VinculoVendedor> vinculos;
    Dataset& t = todos.memTable(1);
    for (t.first(); t.isActive() && !t.eof(); t.next())
        vinculos.push_back({t.fieldByName("referencia").asString(), t.fieldByName("usuario_Ref").asString()});
    if (!cadastro::UsuarioEmOutroVendedor(vinculos, ui->edtUsuario_Ref->text().toStdString(),
                                          ReferenciaAtual()))
        return;
    TExibirMensagem::Exibir("uFrmVendedor", "Alerta#Usuário já cadastrado em outro vendedor.");
    PorEmEdicao();
    if (Dataset* p = Tabela()) {
        p->fieldByName("usuario_Ref").clear();
        p->fieldByName("usuario_Nome").clear();
    }
}

} // namespace qv
