#include "pos/TfrmConfigNFCe.h"

#include "data/common/ConfiguracaoNFCe.h"
#include "data/common/ExibirMensagem.h"
#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/transmission/services/ServicosAusentes.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "platform/balanca/TQvBalanca.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kUnidadeConfigNFCe = "uFrmConfigNFCe";

QString qConfigNFCe(const std::string& s) {
    return QString::fromStdString(s);
}
std::string s(const QString& q) {
    return q.toStdString();
}

// Selects the item of exactly `texto`, else the first item.
void selecionar(QComboBox* cbx, const QString& texto) {
    const int i = cbx->findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
    cbx->setCurrentIndex(i >= 0 ? i : 0);
    if (cbx->isEditable())
        cbx->setEditText(cbx->itemText(cbx->currentIndex()));
}

} // namespace

TfrmConfigNFCe::TfrmConfigNFCe(QWidget* owner, ModoCriacao modo) : TfrmPadrao(owner, modo) {
    setWindowTitle(QStringLiteral("Configuração NFCe"));
    auto* corpo = new QWidget(lytPrincipal);
    auto* colunas = new QHBoxLayout(corpo);
    layoutPrincipal()->addWidget(corpo, 1);

    auto* esquerda = new QVBoxLayout;
    colunas->addLayout(esquerda, 1);
    auto* caixa = new QGroupBox(QStringLiteral("Caixa"), corpo);
    auto* fCaixa = new QFormLayout(caixa);
    edtSerie = new QLineEdit(caixa);
    edtSerie->setObjectName("edtSerie");
    edtSerie->setMaxLength(3);
    edtSerie->setMaximumWidth(80);
    fCaixa->addRow(QStringLiteral("Série NFCe (Número Caixa)"), edtSerie);
    chkSolicitarCPF = new QCheckBox(QStringLiteral("Solicitar CPF do cliente no início da venda"), caixa);
    chkIdentificarClienteInicio =
        new QCheckBox(QStringLiteral("Identificar cliente no início da venda"), caixa);
    chkDanfe57 = new QCheckBox(QStringLiteral("Utilizar DANFE de 57mm"), caixa);
    chkImprimirDanfeDireto =
        new QCheckBox(QStringLiteral("Imprimir NFCe sempre, sem perguntar antes"), caixa);
    chkGerarPdfCaixa = new QCheckBox(
        QStringLiteral("Gerar PDF das funções do Caixa (Abertura, Fechamento, Sangria e Suprimento)"), caixa);
    chkDigitarObs =
        new QCheckBox(QStringLiteral("Solicitar para digitar Observação ao finalizar a NFCe"), caixa);
    for (QCheckBox* c : {chkSolicitarCPF, chkIdentificarClienteInicio, chkDanfe57, chkImprimirDanfeDireto,
                         chkGerarPdfCaixa, chkDigitarObs})
        fCaixa->addRow(c);
    esquerda->addWidget(caixa);

    auto* balanca = new QGroupBox(QStringLiteral("Balança"), corpo);
    auto* fBal = new QFormLayout(balanca);
    cbxModeloBalanca = new QComboBox(balanca);
    cbxModeloBalanca->setEditable(true);
    cbxPortaBalanca = new QComboBox(balanca);
    cbxPortaBalanca->setEditable(true);
    chkBalancaAutomatica = new QCheckBox(QStringLiteral("Leitura de Balança Automática"), balanca);
    fBal->addRow(QStringLiteral("Modelo Balança"), cbxModeloBalanca);
    fBal->addRow(QStringLiteral("Porta Conectada"), cbxPortaBalanca);
    fBal->addRow(chkBalancaAutomatica);
    esquerda->addWidget(balanca);
    esquerda->addStretch(1);

    auto* direita = new QVBoxLayout;
    colunas->addLayout(direita, 1);
    auto* tef = new QGroupBox(QStringLiteral("TEF"), corpo);
    auto* fTef = new QFormLayout(tef);
    cbxModeloTef = new QComboBox(tef);
    cbxModeloTef->addItems({QStringLiteral("Nenhum"), QStringLiteral("Pay & Go"), QStringLiteral("SiTef"),
                            QStringLiteral("SiTef Modular")});
    edtTefCodigoLoja = new QLineEdit(tef);
    edtTefCodigoLoja->setMaxLength(8);
    edtTefNumeroTerminal = new QLineEdit(tef);
    edtTefNumeroTerminal->setMaxLength(8);
    edtTefServidor = new QLineEdit(tef);
    fTef->addRow(QStringLiteral("Modelo TEF"), cbxModeloTef);
    fTef->addRow(QStringLiteral("Código da Loja (SiTef)"), edtTefCodigoLoja);
    fTef->addRow(QStringLiteral("Número do Terminal (SiTef)"), edtTefNumeroTerminal);
    fTef->addRow(QStringLiteral("Servidor SiTef"), edtTefServidor);
    direita->addWidget(tef);
    auto* sefaz = new QGroupBox(QStringLiteral("SEFAZ"), corpo);
    auto* fSefaz = new QFormLayout(sefaz);
    // A path is long: the edit takes the whole width under its label.
    fSefaz->setRowWrapPolicy(QFormLayout::WrapAllRows);
    edtIniServicos = new QLineEdit(sefaz);
    edtIniServicos->setObjectName("edtIniServicos");
    edtIniServicos->setPlaceholderText(QStringLiteral("Vazio: os endereços que vêm com o programa"));
    fSefaz->addRow(QStringLiteral("Arquivo de serviços da SEFAZ (IniServicos)"), edtIniServicos);
    edtArquivoCA = new QLineEdit(sefaz);
    edtArquivoCA->setObjectName("edtArquivoCA");
    edtArquivoCA->setPlaceholderText(QStringLiteral("Vazio: as autoridades certificadoras do sistema"));
    fSefaz->addRow(QStringLiteral("Certificados das autoridades da SEFAZ (arquivo PEM)"), edtArquivoCA);
    lblAvisoServicos = new QLabel(sefaz);
    lblAvisoServicos->setObjectName("lblAvisoServicos");
    lblAvisoServicos->setWordWrap(true);
    lblAvisoServicos->setStyleSheet(QStringLiteral("color: #b00020;"));
    lblAvisoServicos->setVisible(false);
    fSefaz->addRow(lblAvisoServicos);
    direita->addWidget(sefaz);
    connect(edtIniServicos, &QLineEdit::editingFinished, this, &TfrmConfigNFCe::AtualizarAvisoServicos);
    auto* obs = new QGroupBox(QStringLiteral("Observação Complementar Impressa na NFCe"), corpo);
    auto* vObs = new QVBoxLayout(obs);
    memObs = new QPlainTextEdit(obs);
    memObs->setObjectName("memObs");
    vObs->addWidget(memObs);
    direita->addWidget(obs, 1);

    auto* barra = new QHBoxLayout;
    barra->addStretch(1);
    lblbtnGravar = new QPushButton(QStringLiteral("Gravar"), lytPrincipal);
    lblbtnCancela = new QPushButton(QStringLiteral("Cancelar"), lytPrincipal);
    for (QPushButton* b : {lblbtnGravar, lblbtnCancela}) {
        b->setMinimumSize(120, 36);
        barra->addWidget(b);
    }
    layoutPrincipal()->addLayout(barra);
    connect(lblbtnGravar, &QPushButton::clicked, this, &TfrmConfigNFCe::lblbtnGravarClick);
    connect(lblbtnCancela, &QPushButton::clicked, this, &TfrmConfigNFCe::lblbtnCancelaClick);
}

void TfrmConfigNFCe::FormCreate() {
    TfrmPadrao::FormCreate();
    BuscarConfiguracao();
}

void TfrmConfigNFCe::BuscarConfiguracao() {
    const ConfiguracaoNFCe c = ConfiguracaoNFCe::Carregar();
    chkSolicitarCPF->setChecked(c.SolicitarCPF);
    edtSerie->setText(qConfigNFCe(c.Serie));
    chkBalancaAutomatica->setChecked(c.BalancaAutomatica);
    chkIdentificarClienteInicio->setChecked(c.IdentificarClienteInicio);
    chkDanfe57->setChecked(c.Danfe57);
    chkImprimirDanfeDireto->setChecked(c.ImprimirDanfeDireto);
    chkGerarPdfCaixa->setChecked(c.GerarPdfCaixa);
    chkDigitarObs->setChecked(c.DigitarObs);

    cbxModeloBalanca->clear();
    for (const auto& m : TQvBalanca::Modelos())
        cbxModeloBalanca->addItem(qConfigNFCe(m));
    selecionar(cbxModeloBalanca, qConfigNFCe(c.ModeloBalanca));
    cbxPortaBalanca->clear();
    for (const auto& p : TQvBalanca::Portas())
        cbxPortaBalanca->addItem(qConfigNFCe(p));
    selecionar(cbxPortaBalanca, qConfigNFCe(c.PortaBalanca));
    selecionar(cbxModeloTef, qConfigNFCe(c.ModeloTef));
    edtTefCodigoLoja->setText(qConfigNFCe(c.TefCodigoLoja));
    edtTefNumeroTerminal->setText(qConfigNFCe(c.TefNumeroTerminal));
    edtTefServidor->setText(qConfigNFCe(c.TefServidor));
    edtIniServicos->setText(qConfigNFCe(c.IniServicos));
    edtArquivoCA->setText(qConfigNFCe(c.ArquivoCA));
    AtualizarAvisoServicos();

    QStringList linhas;
    for (const auto& l : c.ObservacoesFixas)
        linhas << qConfigNFCe(l);
    memObs->setPlainText(linhas.join('\n'));
}

void TfrmConfigNFCe::GravarConfiguracao() {
    ConfiguracaoNFCe c;
    c.SolicitarCPF = chkSolicitarCPF->isChecked();
    c.Serie = s(edtSerie->text().trimmed());
    c.ModeloBalanca = s(cbxModeloBalanca->currentText());
    c.PortaBalanca = s(cbxPortaBalanca->currentText());
    c.BalancaAutomatica = chkBalancaAutomatica->isChecked();
    c.IdentificarClienteInicio = chkIdentificarClienteInicio->isChecked();
    c.Danfe57 = chkDanfe57->isChecked();
    c.ImprimirDanfeDireto = chkImprimirDanfeDireto->isChecked();
    c.GerarPdfCaixa = chkGerarPdfCaixa->isChecked();
    c.ModeloTef = s(cbxModeloTef->currentText());
    c.DigitarObs = chkDigitarObs->isChecked();
    c.TefCodigoLoja = s(edtTefCodigoLoja->text());
    c.TefNumeroTerminal = s(edtTefNumeroTerminal->text());
    c.TefServidor = s(edtTefServidor->text());
    c.IniServicos = s(edtIniServicos->text().trimmed());
    c.ArquivoCA = s(edtArquivoCA->text().trimmed());
    for (const QString& l : memObs->toPlainText().split('\n'))
        if (!l.trimmed().isEmpty())
            c.ObservacoesFixas.push_back(s(l));
    c.Gravar();
    TExibirMensagem::Exibir(kUnidadeConfigNFCe,
                            "Alerta#Configuração gravada com sucesso. Necessário reiniciar o aplicativo "
                            "para funcionar com as alterações.");
}

void TfrmConfigNFCe::AtualizarAvisoServicos() {
    std::string aviso;
    if (!UFEmpresa.empty()) {
        TDFeWebServiceOwner componente;
        auto& cfg = componente.Configuracoes();
        cfg.Geral().setModeloDF(conf::TfisModeloDF::moNFCe);
        cfg.WebServices().setUF(UFEmpresa);
        cfg.WebServices().Ambiente =
            Homologacao ? conf::TfisTipoAmbiente::taHomologacao : conf::TfisTipoAmbiente::taProducao;
        cfg.Arquivos().setIniServicos(s(edtIniServicos->text().trimmed()));
        aviso = MensagemServicosAusentes(componente);
    }
    lblAvisoServicos->setText(qConfigNFCe(aviso));
    lblAvisoServicos->setVisible(!aviso.empty());
}

void TfrmConfigNFCe::lblbtnGravarClick() {
    if (gravando_)
        return;
    gravando_ = true;
    lblbtnGravar->setEnabled(false);
    QApplication::processEvents();
    try {
        GravarConfiguracao();
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(kUnidadeConfigNFCe,
                                std::string("Erro#Não foi possível gravar a configuração. ") + e.what());
    }
    lblbtnGravar->setEnabled(true);
    gravando_ = false;
    if (aoVoltarVenda)
        aoVoltarVenda();
}

void TfrmConfigNFCe::lblbtnCancelaClick() {
    BuscarConfiguracao();
    if (aoVoltarVenda)
        aoVoltarVenda();
}

} // namespace qv
