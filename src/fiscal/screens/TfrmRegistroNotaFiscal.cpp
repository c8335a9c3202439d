#include "fiscal/screens/TfrmRegistroNotaFiscal.h"

#include "app/TLoading.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "fiscal/screens/TfrmNotaFiscalCompleto.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelParcelas.h"
#include "registrations/TfrmIntermediador.h"
#include "app/TfrmVisualizarRelatorio.h"
#include "data/common/BrazilianNumber.h"
#include "data/modules/DmFiscais.h"
#include "data/modules/DmPessoas.h"
#include "fiscal/bridge/LeituraMinhaEmpresa.h"
#include "fiscal/bridge/TDmRegistroFiscal.h"
#include "fiscal/bridge/TributacaoRegistro.h"
#include "fiscal/screens/TfrmLogNFe.h"
#include "fiscal/tax/ExactValue.h"
#include "nfce/ImpostosVenda.h"
#include "nfce/TabelasFiscaisVenda.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/Text.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/money/RateioRegistro.h"
#include "records/model/TClassRegistroCompleto.h"
#include "records/screens/TextoTela.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qv {

namespace {

std::string campo(Dataset& d, const char* nome) {
    auto f = d.findField(nome);
    return f ? text::trim(f->asString()) : std::string();
}

std::string primeiro(const QComboBox* c) {
    const QString t = c->currentText();
    return t.isEmpty() ? std::string() : ss(t.left(1));
}

QLabel* rotulo(const QString& t, QWidget* dono) {
    auto* l = new QLabel(t, dono);
    l->setStyleSheet(QStringLiteral("color:#555;"));
    return l;
}

QLineEdit* leitura(const char* nome, QWidget* dono) {
    auto* e = new QLineEdit(dono);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    return e;
}

QComboBox* combo(const char* nome, const QStringList& itens, QWidget* dono) {
    auto* c = new QComboBox(dono);
    c->setObjectName(QString::fromLatin1(nome));
    // The grid gives each combo its column; its longest item never pushes the page wider.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(10);
    c->addItems(itens);
    return c;
}

// The open list shows each item whole, however narrow its combo.
void listaInteira(QComboBox* c) {
    c->view()->setMinimumWidth(c->view()->sizeHintForColumn(0) + 24);
}

// A typed amount ("1.234,56" or "1234,56"); anything unreadable is zero.
Currency valorDigitado(const QLineEdit* e) {
    std::string t = ss(e->text().trimmed());
    if (t.find(',') != std::string::npos)
        t = text::replaceAll(t, ".", "");
    return brazilian::parseCurrency(t).value_or(Currency());
}

// A typed date dd/mm/aaaa.
std::optional<DateTime> dataDigitada(const QString& t) {
    const QStringList p = t.trimmed().split(QLatin1Char('/'));
    bool d = false, m = false, a = false;
    if (p.size() != 3)
        return std::nullopt;
    const int dia = p[0].toInt(&d), mes = p[1].toInt(&m), ano = p[2].toInt(&a);
    if (!d || !m || !a || ano < 1900 || ano > 9999)
        return std::nullopt;
    return DateTime::fromDate(ano, mes, dia);
}

void selecionarPrimeiroCaractere(QComboBox* c, QChar ch) {
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(ch)) {
            c->setCurrentIndex(i);
            return;
        }
}

} // namespace

TfrmRegistroNotaFiscal::TfrmRegistroNotaFiscal(QWidget* dono) : QWidget(dono) {
    setObjectName(QStringLiteral("lytPrincipalNotaFiscal"));
    montarTela();
    Zerar();
}

TfrmRegistroNotaFiscal::~TfrmRegistroNotaFiscal() = default;

void TfrmRegistroNotaFiscal::montarTela() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    auto* Rectangle1 = new QLabel(QStringLiteral("Nota Fiscal"), this);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Rectangle1->setStyleSheet(QStringLiteral("background:#2C3E50;color:white;font-weight:bold;padding:6px;"));
    raiz->addWidget(Rectangle1);

    Rectangle3 = new QFrame(this);
    Rectangle3->setObjectName(QStringLiteral("Rectangle3"));
    auto* g = new QGridLayout(Rectangle3);
    g->setContentsMargins(0, 0, 0, 0);
    int linha = 0;
    auto par = [&](int coluna, QLabel* l, QWidget* w, int largura = 1) {
        g->addWidget(l, linha, coluna);
        g->addWidget(w, linha, coluna + 1, 1, largura);
    };

    cbxTipoNotaFiscal = combo("cbxTipoNotaFiscal",
                              {QStringLiteral("Venda"), QString::fromUtf8("Compra"), QString::fromUtf8("Devolução"),
                               QString::fromUtf8("Transferência")},
                              Rectangle3);
    cbxTipoNotaFiscal->setEnabled(false);
    cbxTipoOperacao = combo("cbxTipoOperacao", {}, Rectangle3);
    cbxCfopDescricao = combo("cbxCfopDescricao", {}, Rectangle3);
    // The operation's and the presence's names must read whole at 1366 px.
    cbxCfopDescricao->setMinimumWidth(240);
    cbxTipoOperacao->setMinimumWidth(140);
    par(0, rotulo(QStringLiteral("Tipo NF"), Rectangle3), cbxTipoNotaFiscal);
    par(2, rotulo(QString::fromUtf8("Operação"), Rectangle3), cbxTipoOperacao);
    par(4, rotulo(QStringLiteral("CFOP"), Rectangle3), cbxCfopDescricao, 3);
    ++linha;
    edtSerie = leitura("edtSerie", Rectangle3);
    edtNumero = leitura("edtNumero", Rectangle3);
    edtDataSaida = leitura("edtDataSaida", Rectangle3);
    // Typed: nine digits at most (the validator; "na gravação" is longer).
    edtNumero->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edtNumero));
    edtSerie->setMaxLength(3);
    edtDataSaida->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    lblDataSaida = rotulo(QString::fromUtf8("Data Saída"), Rectangle3);
    par(0, rotulo(QString::fromUtf8("Série"), Rectangle3), edtSerie);
    par(2, rotulo(QString::fromUtf8("Número"), Rectangle3), edtNumero);
    par(4, lblDataSaida, edtDataSaida);
    edtDevolucao_Ref = leitura("edtDevolucao_Ref", Rectangle3);
    edtDevolucao_Ref->setPlaceholderText(QString::fromUtf8("Número Nota Fiscal"));
    edtDevolucao_Ref->setMaxLength(9);
    lblDevolucao = rotulo(QStringLiteral("Nota Fiscal Referenciada"), Rectangle3);
    btnEditNotaFiscal_Ref = new QPushButton(QStringLiteral("..."), Rectangle3);
    btnEditNotaFiscal_Ref->setObjectName(QStringLiteral("btnEditNotaFiscal_Ref"));
    btnEditNotaFiscal_Ref->setToolTip(QStringLiteral("Buscar Nota Fiscal"));
    btnEditNotaFiscal_Ref->setFixedWidth(30);
    auto* devolucao = new QHBoxLayout;
    devolucao->setContentsMargins(0, 0, 0, 0);
    devolucao->addWidget(edtDevolucao_Ref, 1);
    devolucao->addWidget(btnEditNotaFiscal_Ref);
    g->addWidget(lblDevolucao, linha, 6);
    g->addLayout(devolucao, linha, 7);
    ++linha;
    // The identity SEFAZ gave a stored note; shown only when one is viewed.
    edtChave = leitura("edtChave", Rectangle3);
    // Typed on a registered document: digits only, in groups of four or not.
    edtChave->setMaxLength(54);
    edtChave->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), edtChave));
    edtStatus = leitura("edtStatus", Rectangle3);
    lblChave = rotulo(QStringLiteral("Chave de Acesso"), Rectangle3);
    lblStatus = rotulo(QString::fromUtf8("Situação"), Rectangle3);
    par(0, lblChave, edtChave, 5);
    par(6, lblStatus, edtStatus);
    for (QWidget* w : {static_cast<QWidget*>(lblChave), static_cast<QWidget*>(edtChave),
                       static_cast<QWidget*>(lblStatus), static_cast<QWidget*>(edtStatus)})
        w->hide();
    ++linha;
    edtEmpresa_Desc = leitura("edtEmpresa_Desc", Rectangle3);
    edtCnpjCpf = leitura("edtCnpjCpf", Rectangle3);
    // A CNPJ with its punctuation is read whole.
    edtCnpjCpf->setMinimumWidth(edtCnpjCpf->fontMetrics().horizontalAdvance(QStringLiteral("00.000.000/0000-00")) + 14);
    edtInscEstadual = leitura("edtInscEstadual", Rectangle3);
    par(0, rotulo(QString::fromUtf8("Destinatário"), Rectangle3), edtEmpresa_Desc, 3);
    par(4, rotulo(QStringLiteral("CNPJ/CPF"), Rectangle3), edtCnpjCpf);
    par(6, rotulo(QStringLiteral("Insc. Estadual"), Rectangle3), edtInscEstadual);
    ++linha;
    edtCidade = leitura("edtCidade", Rectangle3);
    edtEstado = leitura("edtEstado", Rectangle3);
    cbxTipoConsumidor = combo("cbxTipoConsumidor", {QStringLiteral("0 - Normal"), QStringLiteral("1 - Consumidor Final")},
                              Rectangle3);
    cbxPresencaConsumidor = combo(
        "cbxPresencaConsumidor",
        {QString::fromUtf8("0 - Não se aplica"), QString::fromUtf8("1 - Operação presencial"),
         QString::fromUtf8("2 - Operação não presencial, pela Internet"),
         QString::fromUtf8("3 - Operação não presencial, Teleatendimento"),
         QString::fromUtf8("4 - NFC-e em operação com entrega em domicílio"),
         QString::fromUtf8("5 - Operação presencial, fora do estabelecimento"),
         QString::fromUtf8("9 - Operação não presencial, outros")},
        Rectangle3);
    cbxFretePorConta = combo("cbxFretePorConta",
                             {QStringLiteral("0.Emitente"), QString::fromUtf8("1.Destinatário"),
                              QStringLiteral("2.Terceiros"), QString::fromUtf8("3.Transp. Próprio Emitente"),
                              QString::fromUtf8("4.Transp. Próprio Destinatário"), QStringLiteral("9.Sem Frete")},
                             Rectangle3);
    par(0, rotulo(QStringLiteral("Cidade"), Rectangle3), edtCidade);
    par(2, rotulo(QStringLiteral("UF"), Rectangle3), edtEstado);
    const int linhaCidade = linha; // the volumes fill the rest of this row
    ++linha;
    auto editavel = [this](const char* nome) {
        auto* e = new QLineEdit(Rectangle3);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    edtVol_Quantidade = editavel("edtVol_Quantidade");
    edtVol_Especie = editavel("edtVol_Especie");
    edtVol_Marca = editavel("edtVol_Marca");
    // The indicators' names are long: each takes three columns.
    par(0, rotulo(QString::fromUtf8("Presença"), Rectangle3), cbxPresencaConsumidor, 3);
    par(4, rotulo(QStringLiteral("Consumidor"), Rectangle3), cbxTipoConsumidor, 3);
    ++linha;
    g->addWidget(rotulo(QStringLiteral("Volumes"), Rectangle3), linhaCidade, 4);
    g->addWidget(edtVol_Quantidade, linhaCidade, 5);
    g->addWidget(rotulo(QString::fromUtf8("Espécie"), Rectangle3), linhaCidade, 6);
    g->addWidget(edtVol_Especie, linhaCidade, 7);
    edtVol_Numeracao = editavel("edtVol_Numeracao");
    edtVol_PesoBruto = editavel("edtVol_PesoBruto");
    edtVol_PesoLiquido = editavel("edtVol_PesoLiquido");
    par(0, rotulo(QStringLiteral("Marca"), Rectangle3), edtVol_Marca);
    par(2, rotulo(QString::fromUtf8("Numeração"), Rectangle3), edtVol_Numeracao);
    par(4, rotulo(QStringLiteral("Peso Bruto"), Rectangle3), edtVol_PesoBruto);
    par(6, rotulo(QString::fromUtf8("Peso Líquido"), Rectangle3), edtVol_PesoLiquido);
    ++linha;
    // The marketplace the sale came through.
    edtIntermediador_Ref = editavel("edtIntermediador_Ref");
    edtIntermediador_Ref->setPlaceholderText(QStringLiteral("Intermediador"));
    edtIntermediador_Ref->setMaxLength(9);
    edtIntermediador_Ref->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edtIntermediador_Ref));
    btnEditEmpresa_Ref = new QPushButton(QStringLiteral("..."), Rectangle3);
    btnEditEmpresa_Ref->setObjectName(QStringLiteral("btnEditEmpresa_Ref"));
    btnEditEmpresa_Ref->setToolTip(QStringLiteral("Buscar Intermediador"));
    btnEditEmpresa_Ref->setFixedWidth(30);
    edtIntermediador_Desc = leitura("edtIntermediador_Desc", Rectangle3);
    edtIntermediador_Desc->setPlaceholderText(QString::fromUtf8("Razão Social"));
    auto* intermediador = new QHBoxLayout;
    intermediador->setContentsMargins(0, 0, 0, 0);
    intermediador->addWidget(edtIntermediador_Ref);
    intermediador->addWidget(btnEditEmpresa_Ref);
    intermediador->addWidget(edtIntermediador_Desc, 1);
    g->addWidget(rotulo(QStringLiteral("Intermediador"), Rectangle3), linha, 0);
    g->addLayout(intermediador, linha, 1, 1, 3);
    par(4, rotulo(QStringLiteral("Frete por conta"), Rectangle3), cbxFretePorConta, 3);
    ++linha;
    // A utility bill registered by hand: the consumer's class, the
    // connection and the voltage group its bill names.
    GroupBoxServicos = new QGroupBox(QString::fromUtf8("Dados do Serviço"), Rectangle3);
    GroupBoxServicos->setObjectName(QStringLiteral("GroupBoxServicos"));
    cbxCodigo_Consumo = combo("cbxCodigo_Consumo",
                              {QStringLiteral("01 - Comercial"), QString::fromUtf8("02 - Consumo Próprio"),
                               QString::fromUtf8("03 - Iluminação Pública"), QStringLiteral("04 - Industrial"),
                               QStringLiteral("05 - Poder Publico"), QStringLiteral("06 - Residencial"),
                               QStringLiteral("07 - Rural"), QString::fromUtf8("08 - Serviço Público")},
                              GroupBoxServicos);
    cbxTipo_Ligacao = combo("cbxTipo_Ligacao",
                            {QStringLiteral("1 - Consumo"), QString::fromUtf8("2 - Bifásico"),
                             QString::fromUtf8("3 - Trifásico")},
                            GroupBoxServicos);
    // The voltage groups of the digital fiscal bookkeeping (EFD ICMS/IPI
    // guide, record C500, field GRP_TENSAO), worded as this program has
    // always worded them, each within the 50 characters the header keeps.
    cbxGrupo_Tensao = combo("cbxGrupo_Tensao",
                            {QString::fromUtf8("01 - A1 - Alta Tensão (230kV ou mais)"),
                             QString::fromUtf8("02 - A2 - Alta Tensão (88 a 138kV)"),
                             QString::fromUtf8("03 - A3 - Alta Tensão (69kV)"),
                             QString::fromUtf8("04 - A3a - Alta Tensão (30kV a 44kV)"),
                             QString::fromUtf8("05 - A4 - Alta Tensão (2,3kV a 25kV)"),
                             QString::fromUtf8("06 - AS - Alta Tensão Subterrâneo"),
                             QStringLiteral("07 - B1 - Residencial"),
                             QStringLiteral("08 - B1 - Residencial Baixa Renda"),
                             QStringLiteral("09 - B2 - Rural"),
                             QString::fromUtf8("10 - B2 - Cooperativa de Eletrificação Rural"),
                             QString::fromUtf8("11 - B2 - Serviço Público de Irrigação"),
                             QStringLiteral("12 - B3 - Demais Classes"),
                             QString::fromUtf8("13 - B4a - Iluminação Público - rede distribuição"),
                             QString::fromUtf8("14 - B4b - Iluminação Público - bulbo lâmpada")},
                            GroupBoxServicos);
    lblTipo_Ligacao = rotulo(QString::fromUtf8("Tipo de Ligação"), GroupBoxServicos);
    lblGrupo_Tensao = rotulo(QString::fromUtf8("Grupo de Tensão"), GroupBoxServicos);
    auto* gs = new QHBoxLayout(GroupBoxServicos);
    gs->setContentsMargins(6, 2, 6, 4);
    gs->addWidget(rotulo(QStringLiteral("Classe de Consumo"), GroupBoxServicos));
    gs->addWidget(cbxCodigo_Consumo, 2);
    gs->addWidget(lblTipo_Ligacao);
    gs->addWidget(cbxTipo_Ligacao, 1);
    gs->addWidget(lblGrupo_Tensao);
    gs->addWidget(cbxGrupo_Tensao, 3);
    GroupBoxServicos->hide();
    g->addWidget(GroupBoxServicos, linha, 0, 1, 8);
    ++linha;
    // The ICMS a registered document was charged, typed from it.
    const auto editValor = [this](const char* nome) {
        auto* e = new QLineEdit(Rectangle3);
        e->setObjectName(QString::fromLatin1(nome));
        e->setAlignment(Qt::AlignRight);
        e->setMaxLength(15);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), e));
        return e;
    };
    edtBaseCalculo_Icms_Servico = editValor("edtBaseCalculo_Icms_Servico");
    edtAliquota_ICMS_Servico = editValor("edtAliquota_ICMS_Servico");
    lblBaseCalculo_Icms_Servico = rotulo(QStringLiteral("Base ICMS"), Rectangle3);
    lblAliquota_ICMS_Servico = rotulo(QStringLiteral("% ICMS"), Rectangle3);
    par(0, lblBaseCalculo_Icms_Servico, edtBaseCalculo_Icms_Servico);
    par(2, lblAliquota_ICMS_Servico, edtAliquota_ICMS_Servico);
    mostrarIcmsServico(false);
    for (int coluna : {1, 3, 5, 7})
        g->setColumnStretch(coluna, 1);
    for (QComboBox* c : {cbxTipoConsumidor, cbxPresencaConsumidor, cbxFretePorConta, cbxCodigo_Consumo,
                         cbxTipo_Ligacao, cbxGrupo_Tensao})
        listaInteira(c);
    raiz->addWidget(Rectangle3);

    grdItens = new QTableWidget(0, 10, this);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    grdItens->setHorizontalHeaderLabels({QStringLiteral("Produto"), QStringLiteral("Qtde"), QStringLiteral("Valor"),
                                         QStringLiteral("CFOP"), QStringLiteral("CST"), QString::fromUtf8("% ICMS"),
                                         QStringLiteral("Base ICMS"), QStringLiteral("ICMS"), QStringLiteral("ICMS ST"),
                                         QStringLiteral("IPI")});
    grdItens->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdItens->verticalHeader()->setVisible(false);
    grdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItens->setSelectionMode(QAbstractItemView::NoSelection);
    raiz->addWidget(grdItens, 1);

    lblAvisos = new QLabel(this);
    lblAvisos->setObjectName(QStringLiteral("lblAvisos"));
    lblAvisos->setWordWrap(true);
    lblAvisos->setStyleSheet(QStringLiteral("color:#C0392B;"));
    raiz->addWidget(lblAvisos);

    // The totals strip, scrolled sideways when the page is narrow.
    auto* faixa = new QWidget;
    auto* ft = new QHBoxLayout(faixa);
    ft->setContentsMargins(4, 2, 4, 2);
    auto total = [&](const char* nome, const QString& titulo) {
        auto* caixa = new QVBoxLayout;
        caixa->addWidget(rotulo(titulo, faixa));
        auto* v = new QLabel(QStringLiteral("0,00"), faixa);
        v->setObjectName(QString::fromLatin1(nome));
        v->setStyleSheet(QStringLiteral("font-weight:bold;"));
        caixa->addWidget(v);
        ft->addLayout(caixa);
        return v;
    };
    lblTValorProdutos = total("lblTValorProdutos", QStringLiteral("Produtos"));
    lblTBaseICMS = total("lblTBaseICMS", QStringLiteral("Base ICMS"));
    lblTValorICMS = total("lblTValorICMS", QStringLiteral("ICMS"));
    lblTBaseST = total("lblTBaseST", QStringLiteral("Base ST"));
    lblTValorST = total("lblTValorST", QStringLiteral("ICMS ST"));
    lblTValorIPI = total("lblTValorIPI", QStringLiteral("IPI"));
    lblTValorPIS = total("lblTValorPIS", QStringLiteral("PIS"));
    lblTValorCOFINS = total("lblTValorCOFINS", QStringLiteral("COFINS"));
    lblTFrete = total("lblTFrete", QStringLiteral("Frete"));
    lblTDesconto = total("lblTDesconto", QStringLiteral("Desconto"));
    lblTValorTotal = total("lblTValorTotal", QStringLiteral("Total NF"));
    lblTValorTotal->setStyleSheet(QStringLiteral("font-weight:bold;color:#27AE60;font-size:15px;"));
    auto* rolagem = new QScrollArea(this);
    rolagem->setWidget(faixa);
    rolagem->setWidgetResizable(true);
    rolagem->setFixedHeight(64);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(rolagem, 1);
    lblEmitirNF = new QPushButton(QStringLiteral("Emitir NF"), this);
    lblEmitirNF->setObjectName(QStringLiteral("lblEmitirNF"));
    lblEmitirNF->setMinimumSize(163, 44);
    lblEmitirNF->setStyleSheet(QStringLiteral("background:#27AE60;color:white;font-weight:bold;"));
    rodape->addWidget(lblEmitirNF);
    raiz->addLayout(rodape);
    connect(lblEmitirNF, &QPushButton::clicked, this, [this] { lblEmitirNFClick(); });

    rtgRestricaoNF = new QFrame(this);
    rtgRestricaoNF->setObjectName(QStringLiteral("rtgRestricaoNF"));
    rtgRestricaoNF->setStyleSheet(QStringLiteral("QFrame#rtgRestricaoNF{background:white;border:1px solid #999;}"));
    auto* rl = new QVBoxLayout(rtgRestricaoNF);
    auto* titulo = new QLabel(QString::fromUtf8("Restrição para Emissão de NF"), rtgRestricaoNF);
    titulo->setObjectName(QStringLiteral("lblRestricaoNFTitulo"));
    titulo->setStyleSheet(QStringLiteral("font-weight:bold;"));
    rl->addWidget(titulo);
    lvwRestricaoNF = new QListWidget(rtgRestricaoNF);
    lvwRestricaoNF->setObjectName(QStringLiteral("lvwRestricaoNF"));
    lvwRestricaoNF->setSelectionMode(QAbstractItemView::NoSelection);
    lvwRestricaoNF->setAlternatingRowColors(true);
    lvwRestricaoNF->setMinimumSize(420, 160);
    rl->addWidget(lvwRestricaoNF);
    lblbtnRestricaoNFFechar = new QPushButton(QStringLiteral("Fechar"), rtgRestricaoNF);
    lblbtnRestricaoNFFechar->setObjectName(QStringLiteral("lblbtnRestricaoNFFechar"));
    rl->addWidget(lblbtnRestricaoNFFechar, 0, Qt::AlignRight);
    rtgRestricaoNF->hide();
    connect(lblbtnRestricaoNFFechar, &QPushButton::clicked, this, [this] { lblbtnRestricaoNFFecharClick(); });

    connect(edtIntermediador_Ref, &QLineEdit::editingFinished, this, [this] { edtIntermediador_RefExit(); });
    connect(btnEditEmpresa_Ref, &QPushButton::clicked, this, [this] {
        if (!gravada_ && !visualizar_)
            CarregarIntermediador(true);
    });
    connect(btnEditNotaFiscal_Ref, &QPushButton::clicked, this, [this] {
        if (!gravada_ && !visualizar_)
            CarregarRegDevolTransf(true);
    });
    connect(cbxFretePorConta, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { nf_.FretePorConta = ss(t); });
    connect(cbxTipoConsumidor, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { nf_.TipoConsumidor = ss(t); });
    connect(cbxPresencaConsumidor, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { nf_.PresencaConsumidor = ss(t); });
    connect(cbxCfopDescricao, &QComboBox::currentIndexChanged, this, [this] { AjustarCfopPrincipal(); });
    connect(cbxCodigo_Consumo, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { nf_.Codigo_Consumo = ss(t); });
    connect(cbxTipo_Ligacao, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { nf_.Tipo_Ligacao = ss(t); });
    connect(cbxGrupo_Tensao, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { nf_.Grupo_Tensao = ss(t); });
    for (QLineEdit* e : {edtBaseCalculo_Icms_Servico, edtAliquota_ICMS_Servico}) {
        connect(e, &QLineEdit::textChanged, this, [this] { CalcularTotaisServico(); });
        // Read back as kept, so what the page shows is what is saved.
        connect(e, &QLineEdit::editingFinished, this, [e] {
            if (!e->text().trimmed().isEmpty())
                e->setText(qs(valorDigitado(e).toCommaString(2)));
        });
    }
    connect(edtDataSaida, &QLineEdit::editingFinished, this, [this] {
        if (edtDataSaida->isReadOnly())
            return;
        // A date that is not one keeps the one before.
        if (auto d = dataDigitada(edtDataSaida->text()))
            nf_.DataSaida = *d;
        edtDataSaida->setText(dataTexto(nf_.DataSaida));
    });
}

void TfrmRegistroNotaFiscal::AjustarCfopPrincipal() {
    const int i = cbxCfopDescricao->currentIndex();
    if (gravada_ || i < 0 || i >= static_cast<int>(listaCfop_.linhas.size()))
        return;
    const CfopCadastrado& c = *listaCfop_.linhas[static_cast<std::size_t>(i)];
    nf_.Cfop_Ref = static_cast<std::int32_t>(c.Referencia);
    nf_.Cfop_Desc = c.Descricao;
    cbxCfopDescricao->setToolTip(qs(c.Descricao));
    // A document issued elsewhere has its own series, number, date and key;
    // an NF-e takes them from its CFOP's series when it is saved.
    const bool registrado = ModeloNF == "SS";
    for (QLineEdit* e : {edtSerie, edtNumero, edtDataSaida, edtChave}) {
        e->setReadOnly(!registrado);
        e->setEnabled(registrado || e->isEnabled());
    }
    cbxCfopDescricao->setEnabled(registrado);
    lblChave->setVisible(registrado);
    edtChave->setVisible(registrado);
    nf_.Modelo = c.Modelo.empty() ? ModeloNF : c.Modelo;
    for (QComboBox* u : {cbxCodigo_Consumo, cbxTipo_Ligacao, cbxGrupo_Tensao})
        u->setCurrentIndex(-1);
    nf_.Codigo_Consumo.clear();
    nf_.Tipo_Ligacao.clear();
    nf_.Grupo_Tensao.clear();
    // Electricity (06), gas (28), water (29) and communication (66) bills.
    const bool utilidade = registrado && text::contains(";06;28;29;66;", ";" + nf_.Modelo + ";");
    const bool ligacao = utilidade && nf_.Modelo != "29";
    GroupBoxServicos->setVisible(utilidade);
    for (QWidget* w : std::initializer_list<QWidget*>{lblTipo_Ligacao, cbxTipo_Ligacao, lblGrupo_Tensao,
                                                      cbxGrupo_Tensao})
        w->setVisible(ligacao);
    if (ligacao) {
        cbxTipo_Ligacao->setCurrentIndex(0);
        cbxGrupo_Tensao->setCurrentIndex(0);
    }
    mostrarIcmsServico(registrado);
}

void TfrmRegistroNotaFiscal::mostrarIcmsServico(bool visivel) {
    for (QWidget* w : std::initializer_list<QWidget*>{lblBaseCalculo_Icms_Servico, edtBaseCalculo_Icms_Servico,
                                                      lblAliquota_ICMS_Servico, edtAliquota_ICMS_Servico})
        w->setVisible(visivel);
}

void TfrmRegistroNotaFiscal::CalcularTotaisServico() {
    if (ModeloNF != "SS" || gravada_)
        return;
    const Currency base = valorDigitado(edtBaseCalculo_Icms_Servico);
    const Currency aliquota = valorDigitado(edtAliquota_ICMS_Servico);
    nf_.BaseCalculo_Icms_Servico = base.toDouble();
    nf_.Aliquota_ICMS_Servico = aliquota.toDouble();
    const Currency icms = ExactValue::of(base).percent(aliquota).r2();
    if (totais_) {
        totais_->Valor_Total_Base_ICMS = base;
        totais_->Valor_Total_ICMS = icms;
    }
    lblTBaseICMS->setText(dinheiro(r2(base)));
    lblTValorICMS->setText(dinheiro(icms));
}

void TfrmRegistroNotaFiscal::lerDocumentoRegistrado() {
    if (ModeloNF != "SS")
        return;
    nf_.Serie = ss(edtSerie->text().trimmed());
    nf_.Numero = edtNumero->text().trimmed().toInt();
    nf_.Chave = ss(edtChave->text().remove(QLatin1Char(' ')));
    if (auto d = dataDigitada(edtDataSaida->text()))
        nf_.DataSaida = *d;
    nf_.BaseCalculo_Icms_Servico = valorDigitado(edtBaseCalculo_Icms_Servico).toDouble();
    nf_.Aliquota_ICMS_Servico = valorDigitado(edtAliquota_ICMS_Servico).toDouble();
}

void TfrmRegistroNotaFiscal::Zerar() {
    nf_ = TClassRNotaFiscal{};
    cbxTipoNotaFiscal->setCurrentIndex(-1);
    cbxTipoOperacao->blockSignals(true);
    cbxTipoOperacao->clear();
    cbxTipoOperacao->blockSignals(false);
    TipoOperacao = "000";
    cbxCfopDescricao->clear();
    vUFEmpresaEmissor.clear();
    vidEmpresa = 0;
    InscEstadualCliente.clear();
    totais_.reset();
    avisos_.clear();
    grdItens->setRowCount(0);
    lblAvisos->clear();
    for (QComboBox* u : {cbxCodigo_Consumo, cbxTipo_Ligacao, cbxGrupo_Tensao})
        u->setCurrentIndex(-1);
    GroupBoxServicos->hide();
    mostrarIcmsServico(false);
    if (!gravada_) {
        lblChave->hide();
        edtChave->hide();
        edtChave->clear();
    }
    for (QLineEdit* e : {edtBaseCalculo_Icms_Servico, edtAliquota_ICMS_Servico, edtSerie, edtNumero, edtDataSaida, edtEmpresa_Desc, edtCnpjCpf, edtInscEstadual, edtEstado,
                         edtCidade, edtDevolucao_Ref, edtIntermediador_Ref, edtIntermediador_Desc, edtVol_Quantidade, edtVol_Especie, edtVol_Marca,
                         edtVol_Numeracao, edtVol_PesoBruto, edtVol_PesoLiquido})
        e->clear();
    mostrarTotais();
    HabilitarEmitirNF(true);
    IsEmissaoNF = false;
    // The CFOP rows are read again for every record: one registered meanwhile is offered.
    cfops_.clear();
    TDmCfop dm;
    if (dm.Buscar("")) {
        Dataset& t = dm.memTable(1);
        for (t.first(); !t.eof(); t.next()) {
            CfopCadastrado c;
            c.Referencia = t.fieldByName("Referencia").asInteger();
            c.Codigo = campo(t, "Codigo");
            c.Descricao = campo(t, "Descricao");
            c.Modelo = campo(t, "Modelo");
            c.Serie = campo(t, "Serie");
            c.TipoNotaFiscal = campo(t, "TipoNotaFiscal");
            c.Status = campo(t, "Status");
            c.Prioridade = campo(t, "Prioridade");
            if (auto f = t.findField("Tributacao_Ref"))
                c.Tributacao_Ref = f->asInteger();
            cfops_.push_back(std::move(c));
        }
    }
}

void TfrmRegistroNotaFiscal::SetVisualizar(bool visualizar) {
    visualizar_ = visualizar;
    Rectangle3->setEnabled(!visualizar);
    // A page only looked at never issues.
    lblEmitirNF->setVisible(!visualizar && !gravada_);
}

void TfrmRegistroNotaFiscal::CarregarDadosNFGravada(std::int32_t notaFiscalRef, std::int32_t registroRef) {
    gravada_ = true;
    lblEmitirNF->hide();
    rtgRestricaoNF->hide();
    // Nothing of a stored note is changed here, also when it cannot be read.
    // An empty field shows nothing: a hint would read as a value.
    for (QLineEdit* e : Rectangle3->findChildren<QLineEdit*>()) {
        e->setReadOnly(true);
        e->setPlaceholderText(QString());
    }
    for (QComboBox* c : Rectangle3->findChildren<QComboBox*>())
        c->setEnabled(false);
    for (QPushButton* b : Rectangle3->findChildren<QPushButton*>())
        b->setEnabled(false);
    TDmRegistroCompleto dm;
    if (!dm.BuscarNotaFiscal("id=" + std::to_string(notaFiscalRef)))
        return;
    Dataset& h = dm.memTable(TDmRegistroCompleto::SlotNotaFiscal);
    if (!h.isActive() || h.isEmpty())
        return;
    h.first();
    const auto inteiro = [&h](const char* nome) {
        auto f = h.findField(nome);
        return f ? f->asInteger() : 0;
    };
    const auto valor = [&h](const char* nome) {
        auto f = h.findField(nome);
        return f ? f->asCurrency() : Currency();
    };
    nf_.Referencia = inteiro("Referencia");
    nf_.Registro_Ref = inteiro("Registro_Ref");
    nf_.Modelo = campo(h, "Modelo");
    nf_.Serie = campo(h, "Serie");
    nf_.Numero = inteiro("Numero");
    nf_.Chave = campo(h, "Chave");
    nf_.Status = campo(h, "Status");
    nf_.TipoRegistro = campo(h, "TipoRegistro");
    nf_.ModeloRegistro = campo(h, "ModeloRegistro");
    nf_.Cfop_Ref = inteiro("Cfop_Ref");
    nf_.Cfop_Desc = campo(h, "Cfop_Desc");
    nf_.Empresa_Ref = inteiro("Empresa_Ref");
    nf_.Empresa_Desc = campo(h, "Empresa_Desc");
    nf_.Cnpj = campo(h, "Cnpj");
    nf_.Cpf = campo(h, "Cpf");
    nf_.InscEstadual = campo(h, "InscEstadual");
    nf_.Cidade = campo(h, "Cidade");
    nf_.Estado = campo(h, "Estado");
    nf_.TipoConsumidor = campo(h, "TipoConsumidor");
    nf_.PresencaConsumidor = campo(h, "PresencaConsumidor");
    nf_.FretePorConta = campo(h, "FretePorConta");
    nf_.Devolucao_Ref = inteiro("Devolucao_Ref");
    nf_.Intermediador_Ref = inteiro("Intermediador_Ref");
    nf_.Intermediador_Desc = campo(h, "Intermediador_Desc");
    if (auto f = h.findField("DataSaida"))
        nf_.DataSaida = f->asDateTime();
    TipoRegistro = nf_.TipoRegistro;
    ModeloRegistro = nf_.ModeloRegistro;
    ModeloNF = nf_.Modelo;

    // The NF type by the record's kind, among the four of a page never configured.
    cbxTipoNotaFiscal->clear();
    cbxTipoNotaFiscal->addItems({QStringLiteral("Venda"), QStringLiteral("Compra"), QString::fromUtf8("Devolução"),
                                 QString::fromUtf8("Transferência")});
    const std::string tr = text::upper(nf_.TipoRegistro), mr = text::upper(nf_.ModeloRegistro);
    cbxTipoNotaFiscal->setCurrentIndex(mr == "DV"                 ? 2
                                       : mr == "TR"               ? 3
                                       : mr == "IT" && tr == "C"  ? 0
                                       : mr == "IT" && tr == "D"  ? 1
                                                                  : -1);
    lblDataSaida->setText(tr == "C" ? QString::fromUtf8("Data Saída") : QStringLiteral("Data Entrada"));
    PreencherCbxTipoOperacao();

    // The header CFOP from the rows read for this page (never a stale read).
    cbxCfopDescricao->clear();
    for (const CfopCadastrado& c : cfops_)
        if (c.Referencia == nf_.Cfop_Ref && nf_.Cfop_Ref > 0)
            cbxCfopDescricao->addItem(qs(c.Codigo + " - " + c.Descricao));
    if (cbxCfopDescricao->count() == 0 && !nf_.Cfop_Desc.empty())
        cbxCfopDescricao->addItem(qs(nf_.Cfop_Desc));
    cbxCfopDescricao->setCurrentIndex(cbxCfopDescricao->count() > 0 ? 0 : -1);

    const auto escolher = [](QComboBox* c, const std::string& texto) {
        if (texto.empty())
            return;
        const int i = c->findText(qs(texto));
        if (i >= 0)
            c->setCurrentIndex(i);
        else
            selecionarPrimeiroCaractere(c, QChar::fromLatin1(texto[0]));
    };
    escolher(cbxTipoConsumidor, nf_.TipoConsumidor);
    escolher(cbxPresencaConsumidor, nf_.PresencaConsumidor);
    escolher(cbxFretePorConta, nf_.FretePorConta);

    edtSerie->setText(qs(nf_.Serie));
    edtNumero->setText(nf_.Numero > 0 ? QString::number(nf_.Numero) : QString());
    edtDataSaida->setText(dataTexto(nf_.DataSaida));
    edtEmpresa_Desc->setText(nf_.Empresa_Ref < 1 && nf_.Empresa_Desc.empty()
                                 ? QStringLiteral("Consumidor não identificado")
                                 : qs(nf_.Empresa_Desc));
    edtEmpresa_Desc->setCursorPosition(0); // a long name reads from its start
    edtCnpjCpf->setText(qs(nf_.Cnpj.empty() ? nf_.Cpf : nf_.Cnpj));
    edtInscEstadual->setText(qs(nf_.InscEstadual));
    edtCidade->setText(qs(nf_.Cidade));
    edtEstado->setText(qs(nf_.Estado));
    const bool devolucao = mr == "DV";
    edtDevolucao_Ref->setVisible(devolucao);
    lblDevolucao->setVisible(devolucao);
    btnEditNotaFiscal_Ref->setVisible(devolucao);
    edtDevolucao_Ref->clear();
    if (nf_.Devolucao_Ref > 0 && dm.BuscarNotaFiscalDevolucao("id=" + std::to_string(nf_.Devolucao_Ref))) {
        Dataset& r = dm.memTable(TDmRegistroCompleto::SlotNotaFiscalDevolucao);
        if (r.isActive() && !r.isEmpty()) {
            r.first();
            edtDevolucao_Ref->setText(qs(campo(r, "Numero")));
        }
    }
    edtIntermediador_Ref->setText(nf_.Intermediador_Ref > 0 ? QString::number(nf_.Intermediador_Ref) : QString());
    edtIntermediador_Desc->setText(qs(nf_.Intermediador_Desc));
    edtIntermediador_Desc->setCursorPosition(0); // a long name reads from its start
    // The key in groups of four, as the DANFE prints it.
    QString chave;
    for (std::size_t i = 0; i < nf_.Chave.size(); i += 4)
        chave += (i ? QStringLiteral(" ") : QString()) + qs(nf_.Chave.substr(i, 4));
    edtChave->setText(chave);
    edtStatus->setText(qs(nf_.Status));
    for (QWidget* w : {static_cast<QWidget*>(lblChave), static_cast<QWidget*>(edtChave),
                       static_cast<QWidget*>(lblStatus), static_cast<QWidget*>(edtStatus)})
        w->show();
    const auto volume = [](Currency v, int casas) { return v.isZero() ? QString() : qs(v.toCommaString(casas)); };
    edtVol_Quantidade->setText(volume(valor("Vol_Quantidade"), 0));
    edtVol_Especie->setText(qs(campo(h, "Vol_Especie")));
    edtVol_Marca->setText(qs(campo(h, "Vol_Marca")));
    edtVol_Numeracao->setText(qs(campo(h, "Vol_Numeracao")));
    edtVol_PesoBruto->setText(volume(valor("Vol_PesoBruto"), 3));
    edtVol_PesoLiquido->setText(volume(valor("Vol_PesoLiquido"), 3));

    // The items as stored, and the totals summed from their stored results.
    TotaisNotaFiscal t;
    grdItens->setRowCount(0);
    if (registroRef > 0 && dm.BuscarItem("codregistro=" + std::to_string(registroRef))) {
        Dataset& d = dm.memTable(TDmRegistroCompleto::SlotItem);
        const auto item = [&d](const char* nome) {
            auto f = d.findField(nome);
            return f ? f->asCurrency() : Currency();
        };
        for (d.first(); d.isActive() && !d.eof(); d.next()) {
            if (d.findField("Produto_Ref") && d.fieldByName("Produto_Ref").asInteger() <= 0)
                continue;
            const int l = grdItens->rowCount();
            grdItens->insertRow(l);
            const QStringList valores = {qs(campo(d, "Produto_Desc")), quantidade(item("Quantidade")),
                                         dinheiro(item("ValorTotal")),  qs(campo(d, "Operacao")),
                                         qs(campo(d, "Cst_Icms")),      dinheiro(item("Icms")),
                                         dinheiro(item("BaseCalculo_Icms")), dinheiro(item("Valor_Icms")),
                                         dinheiro(item("Valor_Icms_St")),    dinheiro(item("Valor_Ipi"))};
            for (int c = 0; c < valores.size(); ++c) {
                auto* cel = new QTableWidgetItem(valores[c]);
                if (c > 0)
                    cel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grdItens->setItem(l, c, cel);
            }
            t.Valor_Total_Produtos += item("ValorTotal");
            t.Valor_Total_Base_ICMS += item("BaseCalculo_Icms");
            t.Valor_Total_ICMS += item("Valor_Icms");
            t.Valor_Total_Base_ICMS_ST += item("BaseCalculo_Icms_St");
            t.Valor_Total_ICMS_ST += item("Valor_Icms_St");
            t.Valor_Total_IPI += item("Valor_Ipi");
        }
        grdItens->resizeColumnsToContents();
        grdItens->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    t.Valor_Total_PIS = valor("Valor_Total_PIS");
    t.Valor_Total_COFINS = valor("Valor_Total_COFINS");
    t.ValorTotal = valor("ValorTotal");
    nf_.Frete = valor("Frete").toDouble();
    nf_.Desconto = valor("Desconto").toDouble();
    totais_ = t;
    mostrarTotais();
    lblAvisos->clear();
    // A text longer than its field reads from its start.
    for (QLineEdit* e : Rectangle3->findChildren<QLineEdit*>())
        e->setCursorPosition(0);
}

void TfrmRegistroNotaFiscal::edtIntermediador_RefExit() {
    if (gravada_ || visualizar_)
        return;
    if (edtIntermediador_Ref->text().trimmed().isEmpty()) {
        nf_.Intermediador_Ref = 0;
        nf_.Intermediador_Desc.clear();
        nf_.Intermediador_Cnpj.clear();
        nf_.Intermediador_Identificador.clear();
        edtIntermediador_Desc->clear();
        return;
    }
    CarregarIntermediador(false);
}

void TfrmRegistroNotaFiscal::CarregarIntermediador(bool mostrar) {
    std::unique_ptr<TfrmIntermediador> f(CriarFormulario<TfrmIntermediador>(this, ModoCriacao::CreateSemLinkDireto));
    const bool achou = f->CarregarGridPadrao(!mostrar, mostrar, QStringLiteral("referencia"), QStringLiteral("referencia"),
                                             edtIntermediador_Ref->text().trimmed(), QStringLiteral("Intermediador"),
                                             true);
    Dataset* t = f->TabelaPrincipal();
    if (achou && t && t->isActive() && !t->isEmpty() && !t->eof()) {
        const std::string descricao = campo(*t, "Descricao");
        if (!descricao.empty()) {
            nf_.Intermediador_Ref = t->fieldByName("Referencia").asInteger();
            nf_.Intermediador_Desc = descricao;
            // The NF-e names the intermediary by its CNPJ and the buyer's id there.
            nf_.Intermediador_Cnpj = campo(*t, "CNPJ");
            nf_.Intermediador_Identificador = campo(*t, "Identificador");
        }
    }
    // What the edits show is what the header holds: a number not found is not kept.
    edtIntermediador_Ref->setText(nf_.Intermediador_Ref > 0 ? QString::number(nf_.Intermediador_Ref) : QString());
    edtIntermediador_Desc->setText(qs(nf_.Intermediador_Desc));
    edtIntermediador_Desc->setCursorPosition(0); // a long name reads from its start
}

void TfrmRegistroNotaFiscal::CarregarRegDevolTransf(bool mostrar) {
    if (!consultaNF_)
        consultaNF_ = CriarFormulario<TfrmNotaFiscalCompleto>(this, ModoCriacao::CreateSemLinkDiretoConsulta);
    const bool achou = consultaNF_->CarregarGridPadrao(!mostrar, mostrar, QStringLiteral("numero"),
                                                       QStringLiteral("numero"), edtDevolucao_Ref->text().trimmed(),
                                                       QStringLiteral("Nota Fiscal"), true);
    Dataset* t = consultaNF_->TabelaPrincipal();
    if (achou && t && t->isActive() && !t->isEmpty() && !t->eof()) {
        nf_.Devolucao_Ref = std::atoi(campo(*t, "Referencia").c_str());
        edtDevolucao_Ref->setText(qs(campo(*t, "Numero")));
        VerificarNFReferenciada();
    } else if (!mostrar) {
        nf_.Devolucao_Ref = 0;
        edtDevolucao_Ref->clear();
    }
}

void TfrmRegistroNotaFiscal::VerificarNFReferenciada() {
    TDmRegistroCompleto dm;
    dm.BuscarNotaFiscalDevolucao("id=" + std::to_string(nf_.Devolucao_Ref));
    Dataset& r = dm.memTable(TDmRegistroCompleto::SlotNotaFiscalDevolucao);
    const bool existe = r.isActive() && !r.isEmpty();
    std::int32_t registro = 0;
    std::string executado;
    if (existe) {
        r.first();
        if (auto f = r.findField("Registro_Ref"))
            registro = f->asInteger();
        if (registro > 0 && dm.ExecutarPagamentoBuscar("id=" + std::to_string(registro))) {
            Dataset& e = dm.memTable(TDmRegistroCompleto::SlotExecucaoPagamento);
            if (e.isActive() && !e.isEmpty()) {
                e.first();
                executado = campo(e, "Executado");
            }
        }
    }
    if (const std::string recusa = RecusaNFReferenciada(existe, registro, executado); !recusa.empty()) {
        TExibirMensagem::Exibir("uFrmRegistroNotaFiscal", recusa);
        nf_.Devolucao_Ref = 0;
        edtDevolucao_Ref->clear();
    }
}

void TfrmRegistroNotaFiscal::AdicionarFormaPagamentoObs() {
    if (!fRegistroParcela || !FfrmComplemento)
        return;
    const std::string obs = FfrmComplemento->RetornoObs();
    // The summary is worked out only when the line is added.
    if (LinhaFormaPagamento(obs, TipoRegistro, ModeloRegistro, ModeloNF, config()->NaoPreencherFormaPagamentoOBS, "x")
            .empty())
        return;
    FfrmComplemento->SetObs(LinhaFormaPagamento(obs, TipoRegistro, ModeloRegistro, ModeloNF, false,
                                                fRegistroParcela->CalcularResumo()));
}

bool TfrmRegistroNotaFiscal::lerMinhaEmpresa() {
    if (!empresa_)
        empresa_ = LerMinhaEmpresa();
    if (empresa_)
        vUFEmpresaEmitente = empresa_->Uf;
    return empresa_.has_value();
}

void TfrmRegistroNotaFiscal::ConfigurarNotaFiscal(const std::string& tipoRegistro, const std::string& modeloRegistro,
                                                  const std::string& modeloNF, const std::string& serie) {
    ModeloNF = modeloNF;
    SerieNF = serie;
    TipoRegistro = tipoRegistro;
    ModeloRegistro = modeloRegistro;
    lerMinhaEmpresa();
    const std::string mr = text::upper(modeloRegistro);
    QString tipo;
    if (text::upper(tipoRegistro) != "C") {
        lblDataSaida->setText(QStringLiteral("Data Entrada"));
        tipo = mr == "DV" ? QString::fromUtf8("Devolução") : mr == "TR" ? QString::fromUtf8("Transferência")
                                                                       : QStringLiteral("Compra");
    } else {
        lblDataSaida->setText(QString::fromUtf8("Data Saída"));
        tipo = mr == "DV" ? QString::fromUtf8("Devolução") : mr == "TR" ? QString::fromUtf8("Transferência")
                                                                       : QStringLiteral("Venda");
    }
    cbxTipoNotaFiscal->clear();
    cbxTipoNotaFiscal->addItem(tipo);
    cbxTipoNotaFiscal->setCurrentIndex(0);
    const bool devolucao = mr == "DV";
    edtDevolucao_Ref->setVisible(devolucao);
    lblDevolucao->setVisible(devolucao);
    btnEditNotaFiscal_Ref->setVisible(devolucao);
    // A registered document's identity is typed, also before a CFOP is chosen.
    const bool registrado = modeloNF == "SS";
    for (QLineEdit* e : {edtSerie, edtNumero, edtDataSaida, edtChave})
        e->setReadOnly(!registrado);
    lblChave->setVisible(registrado);
    edtChave->setVisible(registrado);
    mostrarIcmsServico(registrado);
    cbxCfopDescricao->setEnabled(registrado);
    // The host opens the record to view it, which turns every edit of its
    // pages off; this page issues, so what it lets the user type takes
    // typing again, and what it fixes stays off and reads as fixed.
    if (!visualizar_ && !gravada_)
        for (QLineEdit* e : Rectangle3->findChildren<QLineEdit*>())
            if (!qobject_cast<QComboBox*>(e->parentWidget()))
                e->setEnabled(!e->isReadOnly());
    PreencherCbxTipoOperacao();
    if (cbxFretePorConta->currentIndex() < 0)
        cbxFretePorConta->setCurrentIndex(1);
    nf_.FretePorConta = ss(cbxFretePorConta->currentText());
    nf_.Modelo = modeloNF;
    nf_.Serie = serie;
    nf_.TipoRegistro = tipoRegistro;
    nf_.ModeloRegistro = modeloRegistro;
    if (empresa_)
        nf_.Ambiente = empresa_->ambiente_NFCe;
    nf_.DataCadastro = currentClock().now();
    nf_.DataSaida = nf_.DataCadastro;
    edtDataSaida->setText(dataTexto(nf_.DataSaida));
}

void TfrmRegistroNotaFiscal::PreencherCbxTipoOperacao() {
    cbxTipoOperacao->blockSignals(true);
    cbxTipoOperacao->clear();
    cbxTipoOperacao->addItem(QStringLiteral("000 - Normal"));
    const QString tipo = cbxTipoNotaFiscal->currentText();
    const bool d = text::upper(TipoRegistro) == "D";
    if (tipo == QStringLiteral("Venda") || (tipo == QString::fromUtf8("Devolução") && d) ||
        (tipo == QString::fromUtf8("Transferência") && text::upper(TipoRegistro) == "C"))
        cbxTipoOperacao->addItem(QString::fromUtf8("001 - Outra saída de mercadoria ou serviço não especificado"));
    cbxTipoOperacao->setCurrentIndex(0);
    listaInteira(cbxTipoOperacao);
    TipoOperacao = "000";
    cbxTipoOperacao->blockSignals(false);
    disconnect(cbxTipoOperacao, nullptr, this, nullptr);
    connect(cbxTipoOperacao, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        TLoading::Show(this, QStringLiteral("Calculando Nota Fiscal"));
        TipoOperacao = ss(t.left(3));
        try {
            ConfigurarTributacaoProduto();
        } catch (const std::exception&) {
        }
        TLoading::Hide();
    });
}

void TfrmRegistroNotaFiscal::ConfigurarEmpresa(std::int32_t empresaRef, std::int32_t transportadoraRef) {
    nf_.Empresa_Ref = empresaRef;
    nf_.Transportadora_Ref = transportadoraRef;
    nf_.Status = ModeloNF == "SS" ? "Importada" : "Pendente";
    vidEmpresa = empresaRef;
    vUFEmpresaEmissor.clear();
    if (empresaRef < 1) {
        nf_.Empresa_Desc.clear();
        InscEstadualCliente.clear();
        cbxTipoConsumidor->setCurrentIndex(1);
        cbxPresencaConsumidor->setCurrentIndex(1);
        vUFEmpresaEmissor = vUFEmpresaEmitente;
    } else {
        TDmEmpresa dm;
        if (dm.Buscar("id=" + std::to_string(empresaRef)) && !dm.memTable(1).isEmpty()) {
            Dataset& p = dm.memTable(1);
            p.first();
            nf_.Empresa_Desc = campo(p, "RazaoSocial");
            nf_.Cnpj = campo(p, "Cnpj");
            nf_.Cpf = campo(p, "Cpf");
            nf_.InscEstadual = campo(p, "InscEstadual");
            nf_.InscMunicipal = campo(p, "InscMunicipal");
            nf_.Simples = campo(p, "Simples");
            InscEstadualCliente = nf_.InscEstadual;
            const std::string ie = text::upper(nf_.InscEstadual);
            if (ie.empty() || ie == "ISENTO" || ie == text::upper("Não Contribuinte"))
                cbxTipoConsumidor->setCurrentIndex(1);
            else if (cbxTipoConsumidor->currentIndex() < 0)
                cbxTipoConsumidor->setCurrentIndex(0);
            const std::string tc = campo(p, "TipoConsumidor");
            if (tc.starts_with('0'))
                cbxTipoConsumidor->setCurrentIndex(0);
            else if (tc.starts_with('1'))
                cbxTipoConsumidor->setCurrentIndex(1);
            const std::string pc = campo(p, "PresencaConsumidor");
            const char c = pc.empty() ? ' ' : pc[0];
            if ((c >= '0' && c <= '5') || c == '9')
                selecionarPrimeiroCaractere(cbxPresencaConsumidor, QChar(c));
            else
                cbxPresencaConsumidor->setCurrentIndex(0);
        }
        // The main address, else the first; none: the recipient is in the own state.
        TDmEmpresaEndereco enderecos;
        if (enderecos.Buscar("codEmpresa=" + std::to_string(empresaRef))) {
            Dataset& a = enderecos.memTable(1);
            int escolhido = -1;
            for (int i = 0; i < a.recordCount(); ++i) {
                a.moveTo(i);
                if (a.fieldByName("Referencia").asInteger() < 1)
                    continue;
                if (escolhido < 0 || text::iequals(campo(a, "tipo"), "Principal"))
                    escolhido = i;
                if (text::iequals(campo(a, "tipo"), "Principal"))
                    break;
            }
            if (escolhido >= 0) {
                a.moveTo(escolhido);
                nf_.Logradouro = campo(a, "Logradouro");
                nf_.EndNumero = campo(a, "Numero");
                nf_.Complemento = campo(a, "Complemento");
                nf_.Bairro = campo(a, "Bairro");
                nf_.Cidade = campo(a, "Cidade");
                nf_.Cod_Munic = campo(a, "Cod_Munic");
                nf_.Estado = text::upper(campo(a, "Estado"));
                nf_.Cod_Uf = campo(a, "Cod_Uf");
                nf_.Cep = campo(a, "Cep");
                nf_.Telefone = campo(a, "Telefone");
                nf_.Email = campo(a, "email");
                vUFEmpresaEmissor = nf_.Estado;
            }
        }
        if (ModeloNF == "65" || vUFEmpresaEmissor.empty())
            vUFEmpresaEmissor = vUFEmpresaEmitente;
    }
    if (ModeloNF == "65") {
        cbxTipoConsumidor->setCurrentIndex(1);
        cbxPresencaConsumidor->setCurrentIndex(1);
    }
    nf_.TipoConsumidor = ss(cbxTipoConsumidor->currentText());
    nf_.PresencaConsumidor = ss(cbxPresencaConsumidor->currentText());
    edtEmpresa_Desc->setText(empresaRef < 1 ? QStringLiteral("Consumidor não identificado") : qs(nf_.Empresa_Desc));
    edtEmpresa_Desc->setCursorPosition(0); // a long name reads from its start
    edtCnpjCpf->setText(qs(nf_.Cnpj.empty() ? nf_.Cpf : nf_.Cnpj));
    edtInscEstadual->setText(qs(nf_.InscEstadual));
    edtCidade->setText(qs(nf_.Cidade));
    edtEstado->setText(qs(vUFEmpresaEmissor));
    AdicionarFormaPagamentoObs();
    PreencherCbxCfop();
}

void TfrmRegistroNotaFiscal::PreencherCbxCfop() {
    cbxCfopDescricao->clear();
    if (cfops_.empty())
        return;
    listaCfop_ = qv::PreencherCbxCfop(cfops_, {ss(cbxTipoNotaFiscal->currentText()), TipoRegistro, ModeloNF, SerieNF,
                                               vUFEmpresaEmitente, vUFEmpresaEmissor, primeiro(cbxPresencaConsumidor)});
    for (const auto& e : listaCfop_.entradas)
        cbxCfopDescricao->addItem(qs(e));
    listaInteira(cbxCfopDescricao);
    if (cbxCfopDescricao->count() > 0)
        cbxCfopDescricao->setCurrentIndex(0);
}

Result<TotaisNotaFiscal> TfrmRegistroNotaFiscal::calcular(TClassRegistroCompleto& registro,
                                                          std::vector<std::string>& avisos) {
    if (!lerMinhaEmpresa())
        return Error{0, "Alerta#Empresa própria não cadastrada em Minha Empresa: os impostos não podem ser "
                        "calculados."};
    lerDocumentoRegistrado();
    nf_.FretePorConta = ss(cbxFretePorConta->currentText());
    nf_.Vol_Especie = ss(edtVol_Especie->text().trimmed());
    nf_.Vol_Marca = ss(edtVol_Marca->text().trimmed());
    nf_.Vol_Numeracao = ss(edtVol_Numeracao->text().trimmed());
    for (auto [e, v] : {std::pair{edtVol_Quantidade, &nf_.Vol_Quantidade}, std::pair{edtVol_PesoBruto, &nf_.Vol_PesoBruto},
                        std::pair{edtVol_PesoLiquido, &nf_.Vol_PesoLiquido}})
        *v = brazilian::parseCurrency(ss(e->text().trimmed())).value_or(Currency());
    nf_.Operacao = TipoOperacao;
    nfce::ContextoTributacao ctx;
    ctx.modeloNF = ModeloNF;
    ctx.tipoNotaFiscal = ss(cbxTipoNotaFiscal->currentText());
    ctx.tipoOperacao = TipoOperacao;
    ctx.tipoConsumidor = primeiro(cbxTipoConsumidor);
    ctx.presencaConsumidor = primeiro(cbxPresencaConsumidor);
    ctx.ufDestinatario = vUFEmpresaEmissor;
    auto r = TributarRegistroNF(registro, nf_, *empresa_, ctx, currentClock().now(), avisos);
    if (r && !registro.ListaRNotaFiscal.empty()) {
        const auto& h = registro.ListaRNotaFiscal[0];
        nf_.Frete = h.Frete;
        nf_.Despesa = h.Despesa;
        nf_.Desconto = h.Desconto;
    }
    return r;
}

void TfrmRegistroNotaFiscal::ConfigurarTributacaoProduto() {
    // The pass and the calculation run together on one copy of the record.
}

void TfrmRegistroNotaFiscal::ConfigurarValorImpostos() {
    if (!MontarRegistro)
        return;
    auto registro = MontarRegistro();
    avisos_.clear();
    auto r = calcular(*registro, avisos_);
    if (!r) {
        totais_.reset();
        lblAvisos->setText(qs(text::replaceAll(r.error().message, "Alerta#", "")));
        mostrarItens(*registro);
        mostrarTotais();
        return;
    }
    totais_ = *r;
    if (!registro->ListaRNotaFiscal.empty()) {
        const auto& h = registro->ListaRNotaFiscal[0];
        nf_.Cfop_Ref = h.Cfop_Ref;
        nf_.Cfop_Desc = h.Cfop_Desc;
        if (nf_.Serie.empty())
            nf_.Serie = h.Serie;
    }
    for (std::size_t i = 0; i < listaCfop_.linhas.size(); ++i)
        if (listaCfop_.linhas[i]->Referencia == nf_.Cfop_Ref)
            cbxCfopDescricao->setCurrentIndex(static_cast<int>(i));
    edtSerie->setText(qs(nf_.Serie));
    // An NF-e is numbered by the back end when it is saved; a registered document keeps the typed number.
    edtNumero->setText(nf_.Numero > 0     ? QString::number(nf_.Numero)
                       : ModeloNF == "SS" ? QString()
                                          : QString::fromUtf8("na gravação"));
    QString avisos;
    for (const auto& a : avisos_)
        avisos += qs(text::replaceAll(a, "Alerta#", "")) + QLatin1Char('\n');
    lblAvisos->setText(avisos.trimmed());
    mostrarItens(*registro);
    mostrarTotais();
}

void TfrmRegistroNotaFiscal::mostrarItens(const TClassRegistroCompleto& registro) {
    grdItens->setRowCount(0);
    for (const auto& it : registro.ListaRegistroItem) {
        const int l = grdItens->rowCount();
        grdItens->insertRow(l);
        const QStringList valores = {qs(it->Produto_Desc),
                                     quantidade(it->Quantidade),
                                     dinheiro(it->ValorTotal),
                                     qs(it->Operacao),
                                     qs(it->Cst_Icms),
                                     dinheiro(it->Icms),
                                     dinheiro(it->BaseCalculo_Icms),
                                     dinheiro(it->Valor_Icms),
                                     dinheiro(it->Valor_Icms_St),
                                     dinheiro(it->Valor_Ipi)};
        for (int c = 0; c < valores.size(); ++c) {
            auto* item = new QTableWidgetItem(valores[c]);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdItens->setItem(l, c, item);
        }
    }
    grdItens->resizeColumnsToContents();
    grdItens->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

void TfrmRegistroNotaFiscal::mostrarTotais() {
    const TotaisNotaFiscal t = totais_.value_or(TotaisNotaFiscal{});
    lblTValorProdutos->setText(dinheiro(t.Valor_Total_Produtos));
    lblTBaseICMS->setText(dinheiro(t.Valor_Total_Base_ICMS));
    lblTValorICMS->setText(dinheiro(t.Valor_Total_ICMS));
    lblTBaseST->setText(dinheiro(t.Valor_Total_Base_ICMS_ST));
    lblTValorST->setText(dinheiro(t.Valor_Total_ICMS_ST));
    lblTValorIPI->setText(dinheiro(t.Valor_Total_IPI));
    lblTValorPIS->setText(dinheiro(t.Valor_Total_PIS));
    lblTValorCOFINS->setText(dinheiro(t.Valor_Total_COFINS));
    lblTFrete->setText(dinheiro(Currency::fromDoubleHalfAwayFromZero(totais_ ? nf_.Frete : 0.0)));
    lblTDesconto->setText(dinheiro(Currency::fromDoubleHalfAwayFromZero(totais_ ? nf_.Desconto : 0.0)));
    lblTValorTotal->setText(dinheiro(t.ValorTotal));
}

bool TfrmRegistroNotaFiscal::isNFEmitir() const { return ModeloNF == "55" || ModeloNF == "65"; }

void TfrmRegistroNotaFiscal::PreencherRegistroNotaFiscal(TClassRegistroCompleto& registro) {
    // The record that is saved is taxed as the page showed it; its items
    // carry the results, its NF header the totals.
    std::vector<std::string> avisos;
    try {
        auto r = calcular(registro, avisos);
        if (r)
            totais_ = *r;
        if (DevolucaoVisivel() && !registro.ListaRegistro.empty() && !registro.ListaRNotaFiscal.empty())
            registro.ListaRegistro[0].Devolucao_Ref = registro.ListaRNotaFiscal[0].Devolucao_Ref;
    } catch (const std::exception&) {
    }
}

bool TfrmRegistroNotaFiscal::DevolucaoVisivel() const { return !edtDevolucao_Ref->isHidden(); }

std::int32_t TfrmRegistroNotaFiscal::DevolucaoRef() const { return nf_.Devolucao_Ref; }

void TfrmRegistroNotaFiscal::AdicionarRestricaoNF(const std::string& texto) {
    auto* item = new QListWidgetItem(qs(texto), lvwRestricaoNF);
    item->setForeground(QColor(0xFF, 0, 0));
    item->setSizeHint(QSize(item->sizeHint().width(), 40));
}

void TfrmRegistroNotaFiscal::HabilitarEmitirNF(bool habilitado) { lblEmitirNF->setEnabled(habilitado); }

void TfrmRegistroNotaFiscal::lblEmitirNFClick() {
    // A value still being typed is posted first.
    edtVol_PesoLiquido->setFocus();
    edtVol_Quantidade->setFocus();
    if (IsEmissaoNF)
        return;
    struct Fim {
        TfrmRegistroNotaFiscal* p;
        ~Fim() {
            p->IsEmissaoNF = false;
            p->HabilitarEmitirNF(true);
        }
    } fim{this};
    if (ModeloNF != "SS" && MontarRegistro) {
        const auto registro = MontarRegistro();
        const std::int32_t ref = registro->ListaRegistro.empty() ? 0 : registro->ListaRegistro[0].Referencia;
        TDmRegistroCompleto dm;
        const std::string primeira = text::trim(dm.VerificarEmissaoNFSTRetida(ref, primeiro(cbxTipoConsumidor)));
        Dataset& t = dm.memTable(TDmRegistroCompleto::SlotVerificacao);
        if (!primeira.empty() && primeira != "Erro ao verificar a ST Retida" && t.isActive() && !t.isEmpty()) {
            lvwRestricaoNF->clear();
            for (t.first(); !t.eof(); t.next())
                if (auto r = campo(t, "Resultado"); !r.empty())
                    AdicionarRestricaoNF(r);
            t.first();
            rtgRestricaoNF->adjustSize();
            rtgRestricaoNF->move((width() - rtgRestricaoNF->width()) / 2, (height() - rtgRestricaoNF->height()) / 2);
            rtgRestricaoNF->show();
            rtgRestricaoNF->raise();
            return;
        }
    }
    IsEmissaoNF = true;
    HabilitarEmitirNF(false);
    if (EmitirNF)
        EmitirNF();
}

void TfrmRegistroNotaFiscal::lblbtnRestricaoNFFecharClick() {
    HabilitarEmitirNF(true);
    rtgRestricaoNF->hide();
}

void TfrmRegistroNotaFiscal::AposGravar(std::int32_t registroRef) {
    if (!isNFEmitir() || ModeloNF == "65")
        return;
    TDmRegistroFiscal dm;
    TLoading::Show(window(), QStringLiteral("Emitindo Nota Fiscal"));
    const bool emitida = dm.EnviarNotaFiscalQV(registroRef);
    TLoading::Hide();
    if (!emitida) {
        // The refusal was shown with its text; the log tells what happened at SEFAZ.
        AbrirLogNFe(registroRef);
        return;
    }
    messageService().show(DialogKind::Information, dm.UltimaResposta());
    if (auto pdf = dm.GerarPDFNotaFiscalQVNovo(registroRef))
        VisualizarPdf(pdf->string(), "DANFE");
    else
        messageService().show(DialogKind::Warning, "A nota fiscal foi emitida, mas o DANFE não pôde ser gerado.");
}

namespace {
std::unique_ptr<PainelNotaFiscalEditor> criarPagina(QWidget* dono) {
    return std::make_unique<TfrmRegistroNotaFiscal>(dono);
}
} // namespace

void InstalarPaginaNotaFiscal() { InstalarPainelNotaFiscal(criarPagina); }

} // namespace qv
