#include "app/TfrmDepartamento.h"

#include "app/Controles.h"
#include "app/TBindSource.h"
#include "data/classes/entidades/TClassDepartamento.h"
#include "data/modules/DmTabelasProduto.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>

namespace qv {
namespace {

constexpr int kTabela = 44;

} // namespace

TfrmDepartamento::TfrmDepartamento(QWidget* owner, ModoCriacao modo)
    : TfrmGridPadrao(owner, modo), dm_(std::make_unique<TDmDepartamento>()) {
    auto* pagina = new QWidget(tbcDados);
    pagina->setObjectName(QStringLiteral("tbiDados"));
    auto* fl = new QFormLayout(pagina);
    auto criar = [pagina](const char* nome, int tag, const QString& dica) {
        auto* e = new QLineEdit(pagina);
        e->setObjectName(QLatin1String(nome));
        SetTag(e, tag);
        if (!dica.isEmpty())
            SetHint(e, dica);
        return e;
    };
    edtReferencia = criar("edtReferencia", 0, {});
    edtReferencia->setReadOnly(true);
    edtReferencia->setMaximumWidth(120);
    edtDescricao = criar("edtDescricao", 1, QString::fromUtf8("Descrição"));
    edtDepartamentoPai = criar("edtDepartamentoPai", 0, QStringLiteral("Departamento Pai"));
    fl->addRow(QString::fromUtf8("Referência"), edtReferencia);
    fl->addRow(QString::fromUtf8("Descrição *"), edtDescricao);
    fl->addRow(QStringLiteral("Departamento Pai"), edtDepartamentoPai);
    tbcDados->addTab(pagina, QStringLiteral("Dados"));
}

TfrmDepartamento::~TfrmDepartamento() {
    SoltarModulo();
}

void TfrmDepartamento::FormCreate() {
    PermissaoAcesso("Departamento", tbcDados, kTabela, 1, "Departamento/excluido=false&", true, true, true, true);
    TfrmGridPadrao::FormCreate();
    ExibirTitulo("Cadastro Departamento");
    AtivarPaginacao(50);
    SetDmEntidade(dm_.get());
    CarregarCbxFiltros("Departamento", false);
}

void TfrmDepartamento::VincularTabelas() {
    VincularCamposEdicao(kTabela, QString(), bdsPadrao);
}

void TfrmDepartamento::AntesInserirAlterarVisualizar(bool Inserir, bool, bool) {
    if (Inserir)
        edtDescricao->setFocus();
}

void TfrmDepartamento::GetApoio(const QString& vId, bool Mostrar, TRetornoApoio& Retorno) {
    Retorno = TRetornoApoio{};
    if (!CarregarGridPadrao(!Mostrar, Mostrar, "referencia", "referencia", vId, "Departamento", true))
        return;
    Dataset* t = TabelaPrincipal();
    if (t == nullptr || !t->isActive() || t->isEmpty())
        return;
    Retorno.Carregar = true;
    Retorno.Referencia = t->fieldByName("referencia").asString();
    Retorno.Descricao = t->fieldByName("descricao").asString();
}

QString TfrmDepartamento::CampoConsultaServidor(const QString& filtroServidor, const QString&) {
    return filtroServidor == QLatin1String("id") ? QStringLiteral("referencia") : filtroServidor;
}

bool TfrmDepartamento::GravarInclusao() {
    VerificarComunicacao();
    TClassDepartamento d;
    CarregarObjeto(d, kTabela, bdsPadrao);
    return dm_->Incluir(d);
}

bool TfrmDepartamento::GravarAlteracao() {
    VerificarComunicacao();
    TClassDepartamento d;
    CarregarObjeto(d, kTabela, bdsPadrao);
    return dm_->Alterar(d);
}

bool TfrmDepartamento::ExcluirRegistro() {
    VerificarComunicacao();
    const std::string r = ReferenciaAtual();
    return !r.empty() && dm_->Excluir(r);
}

} // namespace qv
