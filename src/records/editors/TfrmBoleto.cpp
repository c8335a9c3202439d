#include "records/editors/TfrmBoleto.h"

#include "ui_TfrmBoleto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/LayoutLista.h"
#include "app/ServicosTela.h"
#include "app/TBindSource.h"
#include "app/TListView.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmFinanceiros.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "printing/boleto/RegrasBoleto.h"
#include "printing/boleto/TDmBoleto.h"
#include "records/editors/Ocupado.h"
#include "registrations/TfrmEmpresa.h"

namespace qv {

namespace {

constexpr const char* kUnidadeBoleto = "uFrmBoleto";
constexpr int TabelaRemessa = 76, TabelaRetorno = 77;

int exibirBoleto(std::string_view m, std::initializer_list<std::string> v = {}) {
    return TExibirMensagem::Exibir(kUnidadeBoleto, m, v);
}
QString qsBoleto(const std::string& s) {
    return QString::fromStdString(s);
}
std::string ssBoleto(const QString& s) {
    return s.toStdString();
}
QString cor(unsigned argb) {
    return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

TfrmBoleto::TfrmBoleto(QWidget* owner, ModoCriacao modo)
    : TfrmPadrao(owner, modo), ui(std::make_unique<Ui::TfrmBoleto>()) {
    setWindowFlag(Qt::Dialog);
    resize(1000, 600);
    auto* desenho = new QWidget(lytPrincipal);
    ui->setupUi(desenho);
    static_cast<QVBoxLayout*>(lytPrincipal->layout())->addWidget(desenho, 1);
    tbcDados = ui->tbcDados;
    tbiEmitir = ui->tbiEmitir;
    tbiRemessa = ui->tbiRemessa;
    tbiRetorno = ui->tbiRetorno;
    edtEmitirRegistro = ui->edtEmitirRegistro;
    edtEmitirTipo = ui->edtEmitirTipo;
    edtEmitirEmpresa = ui->edtEmitirEmpresa;
    edtEmitirDescricao = ui->edtEmitirDescricao;
    edtEmitirBanco = ui->edtEmitirBanco;
    edtEmitirValor = ui->edtEmitirValor;
    lblSegundaVia = ui->lblSegundaVia;
    btnEmitir = ui->btnEmitir;
    btnCancelarBoleto = ui->btnCancelarBoleto;
    chkEnviarEmail = ui->chkEnviarEmail;
    cbxRemessaBanco = ui->cbxRemessaBanco;
    cbxRetornoBanco = ui->cbxRetornoBanco;
    edtRemessaEmpresa_Ref = ui->edtRemessaEmpresa_Ref;
    edtRemessaEmpresa_Razao = ui->edtRemessaEmpresa_Razao;
    btnEditEmpresa_Ref = ui->btnEditEmpresa_Ref;
    btnRemessaGerar = ui->btnRemessaGerar;
    btnremessaCarregar = ui->btnremessaCarregar;
    btnRetornoExecutar = ui->btnRetornoExecutar;
    btnRetornoCarregar = ui->btnRetornoCarregar;
    lblTotalExecutar = ui->lblTotalExecutar;
    lvwListagemRemessa = ui->lvwListagemRemessa;
    lvwListagemRetorno = ui->lvwListagemRetorno;
    QStringList objetos;
    for (const std::string& n : objetosListagemPadrao())
        objetos << qsBoleto(n);
    for (TListView* l : {lvwListagemRemessa, lvwListagemRetorno})
        l->setObjetosAparencia(objetos);
    for (QWidget* p : {ui->pnlGridCabecalhoRemessa, ui->pnlGridCabecalhoRetorno}) {
        p->setAttribute(Qt::WA_StyledBackground);
        p->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    }
    edtRemessaEmpresa_Ref->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+]{0,9}")), edtRemessaEmpresa_Ref));
}

TfrmBoleto::~TfrmBoleto() {
    DesligarTabelas();
    delete frmEmpresaApoio.data();
}

void TfrmBoleto::FormCreate() {
    TfrmPadrao::FormCreate();
    setWindowTitle(QStringLiteral("Gerenciamento de Boleto"));
    ExibirTitulo(QStringLiteral("Gerenciamento de Boleto"));
    DmBoleto = std::make_unique<TDmBoleto>();
    tbcDados->setCurrentWidget(tbiEmitir);
    carregarBancos();
    btnRemessaGerar->setEnabled(false);
    btnRetornoExecutar->setEnabled(false);
    lblTotalExecutar->setVisible(false);

    bdsPadrao->setDataSet(&DmBoleto->memTable(TDmBoleto::SlotRemessa));
    definirGridPadrao(TabelaRemessa, lvwListagemRemessa, bdsPadrao, ui->pnlGridCabecalhoRemessa, false, false,
                      false, true);
    bdsPadraoAux->setDataSet(&DmBoleto->memTable(TDmBoleto::SlotRetorno));
    definirGridPadrao(TabelaRetorno, lvwListagemRetorno, bdsPadraoAux, ui->pnlGridCabecalhoRetorno, false, false,
                      false, true);

    connect(btnEmitir, &QPushButton::clicked, this, [this] { btnEmitirClick(); });
    connect(btnCancelarBoleto, &QPushButton::clicked, this, [this] { btnCancelarBoletoClick(); });
    connect(btnremessaCarregar, &QPushButton::clicked, this, [this] { btnremessaCarregarClick(); });
    connect(btnRemessaGerar, &QPushButton::clicked, this, [this] { btnRemessaGerarClick(); });
    connect(btnRetornoCarregar, &QPushButton::clicked, this, [this] { btnRetornoCarregarClick(); });
    connect(btnRetornoExecutar, &QPushButton::clicked, this, [this] { btnRetornoExecutarClick(); });
    connect(btnEditEmpresa_Ref, &QPushButton::clicked, this, [this] { btnEditEmpresa_RefClick(); });
    connect(edtRemessaEmpresa_Ref, &QLineEdit::editingFinished, this, [this] { edtRemessaEmpresa_RefExit(); });
    connect(tbcDados, &QTabWidget::currentChanged, this, [this](int) {
        if (tbcDados->currentWidget() == tbiRemessa)
            tbiRemessaClick();
    });
    // Enter in a bank box chooses nothing by itself.
    for (QComboBox* c : {cbxRemessaBanco, cbxRetornoBanco})
        cmdPadrao()->AtribuirTecla(c, TcmdPadrao::Evento::KeyDown, [](QWidget*, QKeyEvent* k) {
            return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        });
}

void TfrmBoleto::carregarBancos() {
    if (!DmBanco)
        DmBanco = std::make_unique<TDmBanco>();
    DmBanco->Buscar("status=ativo");
    Dataset& t = DmBanco->memTable(1);
    for (QComboBox* c : {cbxRemessaBanco, cbxRetornoBanco}) {
        c->clear();
        if (t.isActive())
            for (t.first(); !t.eof(); t.next())
                c->addItem(qsBoleto(t.fieldByName("descricao").asString()), t.fieldByName("referencia").asInteger());
        c->setCurrentIndex(-1);
    }
}

int TfrmBoleto::bancoEscolhido(QComboBox* cbx) const {
    return cbx->currentIndex() < 0 ? 0 : cbx->currentData().toInt();
}

void TfrmBoleto::EmitirBoleto(int Referencia, int Empresa_Ref, int Banco_Ref, const std::string& TipoRegistro,
                              const std::string& ModeloRegistro, const std::string& Empresa_Razao,
                              const std::string& Descricao, std::string Banco_Desc, const std::string& Executado,
                              Currency Valor, Currency Juros, Currency Desconto, Currency Frete, Currency Despesa,
                              const std::string& TipoDocumento_Desc) {
    edtEmitirRegistro->setText(Referencia > 0 ? QString::number(Referencia) : QString());
    edtEmitirTipo->setText(TipoRegistro == "C" ? QStringLiteral("Crédito") : QStringLiteral("Débito"));
    edtEmitirEmpresa->setText(QString::number(Empresa_Ref) + QStringLiteral(" - ") + qsBoleto(Empresa_Razao));
    edtEmitirDescricao->setText(qsBoleto(Descricao));
    if (text::trim(Banco_Desc).empty()) {
        const int i = cbxRemessaBanco->findData(Banco_Ref);
        if (i >= 0)
            Banco_Desc = ssBoleto(cbxRemessaBanco->itemText(i));
    }
    edtEmitirBanco->setText(QString::number(Banco_Ref) + QStringLiteral(" - ") + qsBoleto(Banco_Desc));
    edtEmitirValor->setText(qsBoleto((Valor + Juros - Desconto + Frete + Despesa).toDisplayString(2)));
    const bool pode = boleto::podeEmitir({ssBoleto(edtEmitirRegistro->text()), TipoRegistro, ModeloRegistro, Executado,
                                          TipoDocumento_Desc});
    btnEmitir->setEnabled(pode);
    btnCancelarBoleto->setEnabled(pode);
    chkEnviarEmail->setVisible(pode);
    if (boleto::emitirBloqueadoPorExecucao(Executado))
        btnEmitir->setEnabled(false);
    mostrar();
}

void TfrmBoleto::Abrir() {
    tbcDados->setCurrentWidget(tbiRemessa);
    const bool comParcela = !edtEmitirRegistro->text().trimmed().isEmpty();
    btnEmitir->setEnabled(comParcela);
    btnCancelarBoleto->setEnabled(comParcela);
    chkEnviarEmail->setVisible(comParcela);
    mostrar();
}

void TfrmBoleto::mostrar() {
    FormShow();
    servicosTela().ExecutarModal(this);
}

void TfrmBoleto::FormShow() {
    isSegundaVia();
}

void TfrmBoleto::isSegundaVia() {
    bool segunda = false;
    try {
        const std::string ref = ssBoleto(edtEmitirRegistro->text().trimmed());
        segunda = !ref.empty() && DmBoleto->isSegundaVia(ref);
    } catch (const std::exception&) {
    }
    btnEmitir->setText(segunda ? QStringLiteral("Emitir 2ª via Boleto") : QStringLiteral("Emitir Boleto"));
    lblSegundaVia->setVisible(segunda);
    btnCancelarBoleto->setVisible(segunda);
    chkEnviarEmail->setVisible(true);
}

void TfrmBoleto::btnEmitirClick() {
    Ocupado o(btnEmitir);
    if (!o.livre())
        return;
    const std::string ref = ssBoleto(edtEmitirRegistro->text().trimmed());
    if (DmBoleto->GerarBoletoQV(ref, lblSegundaVia->isVisible())) {
        // The boleto stands at the bank now; a PDF that fails is said, so
        // nobody re-issues it as a paid second copy.
        if (!DmBoleto->GerarPDFBoletoQVNovo(ref, true))
            exibirBoleto("Alerta#O boleto foi emitido, mas o PDF não pôde ser gerado: <S1>", {DmBoleto->UltimoErro()});
        if (chkEnviarEmail->isChecked())
            DmBoleto->EnviarEmailBoletoQV(ref);
    } else {
        exibirBoleto("Alerta#Erro ao gerar boleto");
    }
    isSegundaVia();
}

void TfrmBoleto::btnCancelarBoletoClick() {
    Ocupado o(btnCancelarBoleto);
    if (!o.livre())
        return;
    if (exibirBoleto("Confirma#Deseja realmente cancelar este boleto?") != 6)
        return;
    DmBoleto->CancelarBoleto(ssBoleto(edtEmitirRegistro->text().trimmed()));
    isSegundaVia();
}

void TfrmBoleto::edtRemessaEmpresa_RefExit() {
    const QString codigo = edtRemessaEmpresa_Ref->text().trimmed();
    if (codigo.isEmpty()) {
        edtRemessaEmpresa_Razao->clear();
        return;
    }
    if (!frmEmpresaApoio)
        frmEmpresaApoio = CriarFormulario<TfrmEmpresa>(this, ModoCriacao::CreateSemLinkDiretoConsulta);
    frmEmpresaApoio->hide();
    Dataset* t = nullptr;
    if (frmEmpresaApoio->CarregarGridPadrao(true, false, QStringLiteral("referencia"), QStringLiteral("referencia"),
                                            codigo, QStringLiteral("Empresa"), true))
        t = frmEmpresaApoio->TabelaPrincipal();
    if (t && t->isActive() && !t->isEmpty()) {
        edtRemessaEmpresa_Ref->setText(qsBoleto(t->fieldByName("referencia").asString()));
        edtRemessaEmpresa_Razao->setText(qsBoleto(t->fieldByName("razaoSocial").asString()));
    } else {
        edtRemessaEmpresa_Ref->clear();
        edtRemessaEmpresa_Razao->clear();
    }
}

void TfrmBoleto::btnEditEmpresa_RefClick() {
    VerificarComunicacao();
    edtRemessaEmpresa_Ref->setFocus();
    if (!frmEmpresaApoio)
        frmEmpresaApoio = CriarFormulario<TfrmEmpresa>(this, ModoCriacao::CreateSemLinkDiretoConsulta);
    if (frmEmpresaApoio->CarregarGridPadrao(false, true, QStringLiteral("referencia"), QStringLiteral("referencia"),
                                            QString(), QStringLiteral("Empresa"), true)) {
        Dataset* t = frmEmpresaApoio->TabelaPrincipal();
        if (t && t->isActive() && !t->isEmpty()) {
            edtRemessaEmpresa_Ref->setText(qsBoleto(t->fieldByName("referencia").asString()));
            edtRemessaEmpresa_Razao->setText(qsBoleto(t->fieldByName("razaoSocial").asString()));
        }
    }
}

void TfrmBoleto::tbiRemessaClick() {
    cbxRemessaBanco->setFocus();
    Dataset& r = DmBoleto->memTable(TDmBoleto::SlotRemessa);
    btnRemessaGerar->setEnabled(r.isActive() && !r.isEmpty());
}

void TfrmBoleto::btnremessaCarregarClick() {
    Ocupado o(btnremessaCarregar);
    if (o.livre())
        carregarRemessa();
}

void TfrmBoleto::carregarRemessa() {
    const int banco = bancoEscolhido(cbxRemessaBanco);
    if (banco <= 0) {
        exibirBoleto("Alerta#Selecione um banco para prosseguir");
        return;
    }
    std::string filtro = "bancoref=" + std::to_string(banco);
    if (!edtRemessaEmpresa_Ref->text().trimmed().isEmpty())
        filtro += "&empresaref=" + ssBoleto(edtRemessaEmpresa_Ref->text().trimmed());
    Dataset& remessa = DmBoleto->memTable(TDmBoleto::SlotRemessa);
    if (DmBoleto->Buscar(filtro))
        boleto::montarRemessa(DmBoleto->memTable(TDmBoleto::SlotBoleto), remessa, currentClock().now());
    else
        remessa.emptyDataset();
    PreencherListView(lvwListagemRemessa, bdsPadrao);
    // Every boleto listed goes into the file unless the user unmarks it.
    TListViewItens* itens = lvwListagemRemessa->Items();
    for (int i = 0; i < itens->Count(); ++i)
        itens->Item(i)->CheckTag = QStringLiteral("S");
    itens->AtualizadosTodos();
    btnRemessaGerar->setEnabled(!remessa.isEmpty());
}

void TfrmBoleto::btnRemessaGerarClick() {
    Ocupado o(btnRemessaGerar);
    if (!o.livre())
        return;
    std::vector<std::string> refs;
    TListViewItens* itens = lvwListagemRemessa->Items();
    for (int i = 0; i < itens->Count(); ++i)
        if (itens->Item(i)->CheckTag == QLatin1String("S"))
            refs.push_back(std::to_string(itens->Item(i)->Tag));
    if (refs.empty()) {
        exibirBoleto("Alerta#Nenhum boleto foi selecionado.");
        return;
    }
    const auto gerado = DmBoleto->GerarRemessaBoletoQV(
        refs, [this](const std::string& titulo, const std::string& sugestao, const std::string& filtro) {
            return ssBoleto(servicosTela().SalvarArquivo(this, qsBoleto(titulo), qsBoleto(sugestao), qsBoleto(filtro)));
        });
    if (!gerado)
        return;
    if (*gerado) {
        exibirBoleto("Alerta#Arquivo Remessa gerado com sucesso");
        carregarRemessa();
    } else {
        exibirBoleto("Alerta#Erro ao atualizar Número Remessa do boleto\rEntre em contato com o suporte do sistema");
    }
}

void TfrmBoleto::preencherRetorno() {
    Dataset& r = DmBoleto->memTable(TDmBoleto::SlotRetorno);
    PreencherListView(lvwListagemRetorno, bdsPadraoAux);
    if (!r.isActive() || r.isEmpty()) {
        btnRetornoExecutar->setEnabled(false);
        lblTotalExecutar->setVisible(false);
        return;
    }
    lblTotalExecutar->setText(
        QStringLiteral("Total a executar: ") + qsBoleto(boleto::totalAExecutar(r).toDisplayString(2)).trimmed());
    btnRetornoExecutar->setEnabled(boleto::temAExecutar(r));
    lblTotalExecutar->setVisible(true);
}

void TfrmBoleto::btnRetornoCarregarClick() {
    Ocupado o(btnRetornoCarregar);
    if (!o.livre())
        return;
    const int banco = bancoEscolhido(cbxRetornoBanco);
    if (banco <= 0) {
        exibirBoleto("Alerta#Selecione um banco para prosseguir");
        return;
    }
    const QString arquivo = servicosTela().EscolherArquivo(
        this, QStringLiteral("Selecione o Arquivo Retorno"),
        QStringLiteral("Arquivos Retorno|*.ret;*.txt|Todos os Arquivos (*.*)|*.*"));
    if (arquivo.isEmpty())
        return;
    Dataset& r = DmBoleto->memTable(TDmBoleto::SlotRetorno);
    r.emptyDataset();
    if (!DmBoleto->CarregarRetornoBoletoQV(ssBoleto(arquivo), banco))
        r.emptyDataset();
    preencherRetorno();
}

void TfrmBoleto::btnRetornoExecutarClick() {
    Ocupado o(btnRetornoExecutar);
    if (!o.livre())
        return;
    Dataset& r = DmBoleto->memTable(TDmBoleto::SlotRetorno);
    for (r.first(); r.isActive() && !r.eof(); r.next()) {
        if (text::trim(r.fieldByName("Status").asString()) != boleto::StatusAExecutar)
            continue;
        if (!DmBoleto->ExecutarRetornoBoletoQV(r.fieldByName("Registro_Ref").asInteger(),
                                               r.fieldByName("Valor").asCurrency(),
                                               r.fieldByName("Juros").asCurrency(),
                                               r.fieldByName("DataPagamento").asDateTime())) {
            exibirBoleto("Alerta#Erro ao executar boleto");
            return;
        }
        // Settled rows are done: pressing "Executar" again does not send them twice.
        r.edit();
        r.fieldByName("Status").setString(boleto::StatusJaExecutado);
        r.post();
    }
    exibirBoleto("Alerta#Boletos executados com sucesso");
    preencherRetorno();
}

void TfrmBoleto::ItemListagemPreenchido(TListView* lvw, TListViewItem* item, const QString& NomeLvw) {
    if (lvw == nullptr || item == nullptr)
        return;
    const bool remessa = NomeLvw == QLatin1String("lvwListagemRemessa");
    if (!remessa && NomeLvw != QLatin1String("lvwListagemRetorno"))
        return;
    // Items follow the table's rows, one each.
    Dataset& t = DmBoleto->memTable(remessa ? TDmBoleto::SlotRemessa : TDmBoleto::SlotRetorno);
    const int linha = lvw->Items()->IndexOf(item);
    if (linha < 0 || linha >= t.recordCount())
        return;
    const int atual = t.currentIndex();
    t.moveTo(linha);
    const unsigned argb = remessa ? boleto::corRemessa(t.fieldByName("NumRemessa").isNull()
                                                           ? std::string()
                                                           : t.fieldByName("NumRemessa").asString())
                                  : boleto::corRetorno(text::trim(t.fieldByName("Status").asString()));
    if (atual >= 0)
        t.moveTo(atual);
    const QStringList chaves = item->Textos.keys();
    for (const QString& k : chaves)
        if (!k.contains(QLatin1Char('#')))
            item->Textos.insert(k + QStringLiteral("#cor"), cor(argb));
}

} // namespace qv
