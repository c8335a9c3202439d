#include "registrations/TfrmTransportadora.h"

#include "ui_TfrmTransportadora.h"

#include "app/TBindSource.h"
#include "app/TListView.h"
#include "data/classes/entidades/TClassTransportadora.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmPessoas.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/EnderecoCadastro.h"
#include "registrations/RegrasEmpresa.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr int kTransportadora = 24;
constexpr int kVeiculo = 25;
const char* const kUnidadeTransportadora = "uFrmTransportadora";

QString qTransportadora(const std::string& t) {
    return QString::fromStdString(t);
}

bool editandoTransportadora(const Dataset& t) {
    return t.state() == DatasetState::Edit || t.state() == DatasetState::Insert;
}

std::string campoTransportadora(Dataset& t, const char* nome) {
    auto f = t.findField(nome);
    return f ? f->asString() : std::string();
}

} // namespace

TfrmTransportadora::TfrmTransportadora(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("Transportadora"), kTransportadora,
                    QStringLiteral("Transportadora/excluido=false&"), QStringLiteral("Cadastro Transportadora")},
                   std::make_unique<TDmTransportadora>()),
      ui(std::make_unique<Ui::TfrmTransportadora>()),
      DmTransportadoraVeiculo(std::make_unique<TDmTransportadoraVeiculo>()) {
    setWindowTitle(QStringLiteral("Transportadora"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);

    lvwTransportadoraVeiculo = new TListView(ui->pnlListaVeiculos);
    lvwTransportadoraVeiculo->setObjectName(QStringLiteral("lvwTransportadoraVeiculo"));
    lvwTransportadoraVeiculo->setObjetosAparencia(lvwListagem->objetosAparencia());
    auto* l = new QVBoxLayout(ui->pnlListaVeiculos);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lvwTransportadoraVeiculo);
    ui->pnlCabecalhoAux->setAttribute(Qt::WA_StyledBackground);
    ui->pnlCabecalhoAux->setStyleSheet(QStringLiteral("#pnlCabecalhoAux { background: #EEEEEE; }"));
    Dataset& t = DmTransportadoraVeiculo->memTable(1);
    DmTransportadoraVeiculo->DefinirCampoMemTable(kVeiculo, t);
    t.open();
    bdsPadraoAux->setDataSet(&t);
    definirGridPadrao(kVeiculo, lvwTransportadoraVeiculo, bdsPadraoAux, ui->pnlCabecalhoAux, false, false, false,
                      false);
    lvwTransportadoraVeiculo->setVisible(true);
    ui->cbxUf->setCurrentText(QStringLiteral("MG"));

    SomenteLeituraEmVisualizacao({ui->cbxStatus, ui->cbxTipo, ui->edtRazaoSocial, ui->edtCnpj, ui->edtCpf,
                                  ui->cbxInscEstadual, ui->edtCep, ui->edtNumero, ui->edtComplemento,
                                  ui->edtContato, ui->edtTelefone, ui->edtEmail, ui->btnConsultaCnpj,
                                  ui->btnConsultaCidade, ui->edtVeiculoPlaca, ui->edtVeiculoCnpj, ui->edtVeiculoCpf,
                                  ui->cbxVeiculoUF});

    ControlesEndereco c;
    c.cep = ui->edtCep;
    c.logradouro = ui->edtLogradouro;
    c.numero = ui->edtNumero;
    c.bairro = ui->edtBairro;
    c.cidade = ui->edtCidade;
    c.estado = ui->cbxUf;
    c.tabela = [this] { return Tabela(); };
    c.campoEstado = "Uf";
    c.limparCepInvalido = true;
    endereco_ = std::make_unique<RotinasEndereco>(this, std::move(c));

    connect(ui->btnVeiculoInserir, &QPushButton::clicked, this, [this] { btnVeiculoInserirClick(); });
    connect(ui->btnVeiculoExcluir, &QPushButton::clicked, this, [this] { btnVeiculoExcluirClick(); });
    connect(ui->btnConsultaCidade, &QToolButton::clicked, this, [this] { SearchEditButton1Click(); });
    connect(ui->btnConsultaCnpj, &QToolButton::clicked, this, [this] { SearchEditButton3Click(); });
}

TfrmTransportadora::~TfrmTransportadora() {
    SoltarModulo();
    bdsPadraoAux->setDataSet(nullptr);
}

Dataset& TfrmTransportadora::veiculos() const {
    return DmTransportadoraVeiculo->memTable(1);
}

std::unique_ptr<TClassBase> TfrmTransportadora::NovoObjeto() const {
    return std::make_unique<TClassTransportadora>();
}

void TfrmTransportadora::VincularTabelas() {
    TfrmCadastro::VincularTabelas();
    VincularCamposEdicao(kVeiculo, QStringLiteral("Veiculo"), bdsPadraoAux);
}

QString TfrmTransportadora::OrdemPadrao(const QString& filtroServidor) const {
    if (filtroServidor == QLatin1String("razao"))
        return QStringLiteral("razaoSocial");
    return QStringLiteral("dataCadastro");
}

void TfrmTransportadora::ConfigurarModoEdicao(bool SomenteVisualizar) {
    ui->btnVeiculoInserir->setEnabled(!SomenteVisualizar);
    ui->btnVeiculoExcluir->setEnabled(!SomenteVisualizar);
    ui->edtCep->setEnabled(!SomenteVisualizar);
    ValidarCep(Valor("Cep"), false);
}

void TfrmTransportadora::Preparar(bool Inserir, bool, bool) {
    for (QLineEdit* e : lvwTransportadoraVeiculo->findChildren<QLineEdit*>())
        e->hide();
    AtribuirMascaraCep(ui->edtCep);
    AtribuirMascaraTelefone(ui->edtTelefone);
    AtribuirMascaraCnpj(ui->edtCnpj);
    AtribuirMascaraCpf(ui->edtCpf);
    AtribuirEmail(ui->edtEmail);
    cmdPadrao()->Atribuir(ui->edtCep, TcmdPadrao::Evento::Exit, [this](QWidget*) { edtCepExit(); });
    if (Inserir) {
        for (const auto& [nome, valor] : cadastro::PadraoNovaTransportadora())
            Escrever(nome.c_str(), qTransportadora(valor));
        CarregarVeiculos("0");
    } else {
        CarregarVeiculos(ReferenciaAtual());
    }
    {
        const QSignalBlocker b(ui->cbxInscEstadual);
        ui->cbxInscEstadual->setCurrentText(Valor("InscEstadual"));
    }
    ui->cbxUf->setCurrentText(Valor("Uf"));
    ValidarCep(Valor("Cep"), false);
}

void TfrmTransportadora::CarregarVeiculos(const std::string& referencia) {
    DmTransportadoraVeiculo->Buscar("codTransp=" + (referencia.empty() ? std::string("0") : referencia));
    Dataset& t = veiculos();
    t.first();
    if (t.isEmpty()) {
        t.append();
        t.post();
    }
    t.edit();
}

void TfrmTransportadora::ValidarCep(const QString& cep, bool Preencher) {
    endereco_->ValidarCep(cep, Preencher);
}

void TfrmTransportadora::edtCepExit() {
    if (!Editando())
        return;
    ValidarCep(ui->edtCep->text(), true);
    ui->cbxUf->setCurrentText(Valor("Uf"));
}

void TfrmTransportadora::SearchEditButton1Click() {
    if (!Editando())
        return;
    const QString m = endereco_->ValidarCidade(true);
    if (!m.isEmpty())
        TExibirMensagem::Exibir(kUnidadeTransportadora, "Alerta#" + m.toStdString());
}

void TfrmTransportadora::SearchEditButton3Click() {
    if (!Editando())
        return;
    PorEmEdicao();
    endereco_->ConsultarCNPJ(ui->edtCnpj->text(),
                             [this](const cadastro::EnderecoCnpj& e) { Escrever("RazaoSocial", qTransportadora(e.razaoSocial)); });
    ui->edtCpf->setFocus();
}

void TfrmTransportadora::btnVeiculoInserirClick() {
    Dataset& t = veiculos();
    ConfirmarEdicaoPendente();
    if (editandoTransportadora(t))
        t.post();
    t.append();
    t.post();
    t.edit();
    ui->edtVeiculoPlaca->setFocus();
}

void TfrmTransportadora::btnVeiculoExcluirClick() {
    Dataset& t = veiculos();
    if (t.isActive() && !t.isEmpty()) {
        const std::string ref = text::trim(campoTransportadora(t, "Referencia"));
        // A saved vehicle goes from the server at once.
        if (!ref.empty() && ref != "0" && !DmTransportadoraVeiculo->Excluir(ref))
            return;
        if (t.state() == DatasetState::Insert)
            t.cancel();
        else
            t.deleteRecord();
    }
    if (t.isEmpty()) {
        t.append();
        t.post();
    }
    t.first();
    if (!editandoTransportadora(t))
        t.edit();
}

QString TfrmTransportadora::ValidarGravacao() {
    ConfirmarEdicaoPendente();
    Escrever("InscEstadual", ui->cbxInscEstadual->currentText().trimmed());
    if (!text::trim(Valor("Cidade").toStdString()).empty() && text::digitsOnly(Valor("Cep").toStdString()).empty()) {
        const QString m = endereco_->ValidarCidade(false);
        if (!m.isEmpty())
            return m;
        ui->cbxUf->setCurrentText(Valor("Uf"));
    }
    const cadastro::ResultadoGravacao r = cadastro::ValidarGravacaoTransportadora(
        {ui->edtCnpj->text().toStdString(), ui->edtCpf->text().toStdString(),
         ui->cbxInscEstadual->currentText().trimmed().toStdString(), Valor("Uf").toStdString()});
    for (const std::string& aviso : r.avisos)
        TExibirMensagem::Exibir(kUnidadeTransportadora, aviso);
    return qTransportadora(r.mensagem);
}

bool TfrmTransportadora::gravar(bool inclusao) {
    VerificarComunicacao();
    ConfirmarEdicaoPendente();
    auto transportadora = std::make_unique<TClassTransportadora>();
    CarregarObjeto(*transportadora, kTransportadora, bdsPadrao);
    TClassTransportadoraCompleto completo;
    if (inclusao) {
        transportadora->ReferenciaLocal = Modulo().RetornarReferenciaLocal();
        completo.ReferenciaLocal = transportadora->ReferenciaLocal;
    }
    completo.ListaClassTransportadora.add(std::move(transportadora));
    Dataset& t = veiculos();
    if (editandoTransportadora(t))
        t.post();
    for (t.first(); t.isActive() && !t.eof(); t.next()) {
        // A row without a plate was never a vehicle.
        if (text::trim(campoTransportadora(t, "Placa")).empty())
            continue;
        auto v = std::make_unique<TClassTransportadora_Veiculo>();
        CarregarObjeto(*v, kVeiculo, bdsPadraoAux);
        v->Status = "Ativo";
        completo.ListaClassTransportadoraVeiculo.add(std::move(v));
    }
    return inclusao ? Incluir(completo) : Alterar(completo);
}

bool TfrmTransportadora::GravarInclusao() {
    return gravar(true);
}

bool TfrmTransportadora::GravarAlteracao() {
    return gravar(false);
}

} // namespace qv
