#include "fiscal/screens/TfrmRegistroNotaFiscal.h"

#include "app/TLoading.h"
#include "app/TfrmVisualizarRelatorio.h"
#include "data/common/BrazilianNumber.h"
#include "data/modules/DmFiscais.h"
#include "data/modules/DmPessoas.h"
#include "fiscal/bridge/LeituraMinhaEmpresa.h"
#include "fiscal/bridge/TDmRegistroFiscal.h"
#include "fiscal/bridge/TributacaoRegistro.h"
#include "fiscal/screens/TfrmLogNFe.h"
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
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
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
    c->addItems(itens);
    return c;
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
    lblDataSaida = rotulo(QString::fromUtf8("Data Saída"), Rectangle3);
    par(0, rotulo(QString::fromUtf8("Série"), Rectangle3), edtSerie);
    par(2, rotulo(QString::fromUtf8("Número"), Rectangle3), edtNumero);
    par(4, lblDataSaida, edtDataSaida);
    edtDevolucao_Ref = leitura("edtDevolucao_Ref", Rectangle3);
    edtDevolucao_Ref->setPlaceholderText(QString::fromUtf8("Número Nota Fiscal"));
    lblDevolucao = rotulo(QStringLiteral("Nota Fiscal Referenciada"), Rectangle3);
    par(6, lblDevolucao, edtDevolucao_Ref);
    ++linha;
    edtEmpresa_Desc = leitura("edtEmpresa_Desc", Rectangle3);
    edtCnpjCpf = leitura("edtCnpjCpf", Rectangle3);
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
    cbxTipoConsumidor->setMinimumWidth(165);
    par(0, rotulo(QStringLiteral("Cidade"), Rectangle3), edtCidade);
    par(2, rotulo(QStringLiteral("UF"), Rectangle3), edtEstado);
    par(4, rotulo(QStringLiteral("Consumidor"), Rectangle3), cbxTipoConsumidor);
    par(6, rotulo(QString::fromUtf8("Presença"), Rectangle3), cbxPresencaConsumidor);
    ++linha;
    cbxFretePorConta = combo("cbxFretePorConta",
                             {QStringLiteral("0.Emitente"), QString::fromUtf8("1.Destinatário"),
                              QStringLiteral("2.Terceiros"), QString::fromUtf8("3.Transp. Próprio Emitente"),
                              QString::fromUtf8("4.Transp. Próprio Destinatário"), QStringLiteral("9.Sem Frete")},
                             Rectangle3);
    auto editavel = [this](const char* nome) {
        auto* e = new QLineEdit(Rectangle3);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    edtVol_Quantidade = editavel("edtVol_Quantidade");
    edtVol_Especie = editavel("edtVol_Especie");
    edtVol_Marca = editavel("edtVol_Marca");
    par(0, rotulo(QStringLiteral("Frete por conta"), Rectangle3), cbxFretePorConta);
    par(2, rotulo(QStringLiteral("Volumes"), Rectangle3), edtVol_Quantidade);
    par(4, rotulo(QString::fromUtf8("Espécie"), Rectangle3), edtVol_Especie);
    par(6, rotulo(QStringLiteral("Marca"), Rectangle3), edtVol_Marca);
    ++linha;
    edtVol_Numeracao = editavel("edtVol_Numeracao");
    edtVol_PesoBruto = editavel("edtVol_PesoBruto");
    edtVol_PesoLiquido = editavel("edtVol_PesoLiquido");
    par(2, rotulo(QString::fromUtf8("Numeração"), Rectangle3), edtVol_Numeracao);
    par(4, rotulo(QStringLiteral("Peso Bruto"), Rectangle3), edtVol_PesoBruto);
    par(6, rotulo(QString::fromUtf8("Peso Líquido"), Rectangle3), edtVol_PesoLiquido);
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

    connect(cbxFretePorConta, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { nf_.FretePorConta = ss(t); });
    connect(cbxTipoConsumidor, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { nf_.TipoConsumidor = ss(t); });
    connect(cbxPresencaConsumidor, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { nf_.PresencaConsumidor = ss(t); });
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
    for (QLineEdit* e : {edtSerie, edtNumero, edtDataSaida, edtEmpresa_Desc, edtCnpjCpf, edtInscEstadual, edtEstado,
                         edtCidade, edtDevolucao_Ref, edtVol_Quantidade, edtVol_Especie, edtVol_Marca,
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
    edtCnpjCpf->setText(qs(nf_.Cnpj.empty() ? nf_.Cpf : nf_.Cnpj));
    edtInscEstadual->setText(qs(nf_.InscEstadual));
    edtCidade->setText(qs(nf_.Cidade));
    edtEstado->setText(qs(vUFEmpresaEmissor));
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
    if (cbxCfopDescricao->count() > 0)
        cbxCfopDescricao->setCurrentIndex(0);
}

Result<TotaisNotaFiscal> TfrmRegistroNotaFiscal::calcular(TClassRegistroCompleto& registro,
                                                          std::vector<std::string>& avisos) {
    if (!lerMinhaEmpresa())
        return Error{0, "Alerta#Empresa própria não cadastrada em Minha Empresa: os impostos não podem ser "
                        "calculados."};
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
    edtNumero->setText(nf_.Numero > 0 ? QString::number(nf_.Numero) : QString::fromUtf8("na gravação"));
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
