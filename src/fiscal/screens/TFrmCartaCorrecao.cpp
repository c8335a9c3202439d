#include "fiscal/screens/TFrmCartaCorrecao.h"

#include "app/ServicosTela.h"
#include "data/classes/entidades/TClassRepositorioXml.h"
#include "data/base/TDmBase.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmDocumentosFiscais.h"
#include "data/modules/DmRelatorios.h"
#include "fiscal/bridge/AcoesNotaFiscal.h"
#include "fiscal/bridge/TDmRegistroFiscal.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "printing/relatorios/TRelatorio.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/screens/TextoTela.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kUnidade = "uFrmCartaCorrecao";

constexpr const char* kEspecificacoes[10] = {"Via de Transporte",     "Unidade (Produto)",
                                             "Descrição dos Produtos", "Nome do Transportador",
                                             "Endereço do Transportador", "Placa do Veículo",
                                             "Classificação Fiscal",  "Termo de Isenção do IPI",
                                             "Termo de Isenção do ICMS", "Outros"};

int mostrar(std::string_view m) { return TExibirMensagem::Exibir(kUnidade, m, {}); }
bool confirmado(std::string_view m) { return mostrar(m) == 6; }

int inteiro(Dataset& d, const char* nome) {
    auto f = d.findField(nome);
    return f ? f->asInteger() : 0;
}

std::string texto(Dataset& d, const char* nome) {
    auto f = d.findField(nome);
    return f ? f->asString() : std::string();
}

QString entrada(Dataset& d) {
    auto f = d.findField("DataCorrecao");
    return QString::number(inteiro(d, "Referencia")) + QStringLiteral(" : ") +
           (f ? qs(f->asDateTime().toBrazilianDate()) : QString());
}

} // namespace

TFrmCartaCorrecao::TFrmCartaCorrecao(QWidget* dono)
    : QDialog(dono), DmCartaCorrecao(std::make_unique<TDmCartaCorrecao>()),
      DmCartaCorrecao_Item(std::make_unique<TDmCartaCorrecao_Item>()),
      DmRegistroFiscal(std::make_unique<TDmRegistroFiscal>()) {
    setObjectName(QStringLiteral("FrmCartaCorrecao"));
    setWindowTitle(QString::fromUtf8("Carta de Correção"));
    resize(980, 600);
    auto* raiz = new QHBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedWidth(210);
    raiz->addWidget(ListBox1);
    auto* direita = new QVBoxLayout;
    raiz->addLayout(direita, 1);

    auto* cabecalho = new QGridLayout;
    auto rotulo = [this](const char* nome) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(nome));
        return l;
    };
    lblNF = rotulo("lblNF");
    lblCliente = rotulo("lblCliente");
    lblEmissao = rotulo("lblEmissao");
    lblStatus = rotulo("lblStatus");
    lblReferencia = rotulo("lblReferencia");
    lblStatus->setStyleSheet(QStringLiteral("font-weight:bold;"));
    const std::pair<const char*, QLabel*> linhas[] = {{"NF:", lblNF},
                                                      {"Cliente:", lblCliente},
                                                      {"Emissão:", lblEmissao},
                                                      {"Carta:", lblReferencia},
                                                      {"Situação:", lblStatus}};
    int n = 0;
    for (const auto& [titulo, l] : linhas) {
        auto* t = new QLabel(QString::fromUtf8(titulo), this);
        t->setStyleSheet(QStringLiteral("color:#555;"));
        cabecalho->addWidget(t, n / 3, (n % 3) * 2);
        cabecalho->addWidget(l, n / 3, (n % 3) * 2 + 1);
        ++n;
    }
    cabecalho->setColumnStretch(1, 1);
    cabecalho->setColumnStretch(3, 1);
    cabecalho->setColumnStretch(5, 1);
    direita->addLayout(cabecalho);

    auto* aviso = new QLabel(QString::fromUtf8(
                                 "Atenção: Somente a última Carta de Correção Eletronica autorizada tem validade, as "
                                 "cartas anteriores são automaticamente canceladas pela Sefaz. Inclua todas as "
                                 "correções no documento atual."),
                             this);
    aviso->setObjectName(QStringLiteral("lblAviso"));
    aviso->setWordWrap(true);
    aviso->setStyleSheet(QStringLiteral("background:#FFF4CE; color:#7A4F01; padding:6px; border-radius:4px;"));
    direita->addWidget(aviso);

    rtgDados = new QWidget(this);
    rtgDados->setObjectName(QStringLiteral("rtgDados"));
    auto* g = new QGridLayout(rtgDados);
    g->setContentsMargins(0, 4, 0, 4);
    for (int i = 0; i < 10; ++i) {
        CheckBox[i] = new QCheckBox(QString::fromUtf8(kEspecificacoes[i]), rtgDados);
        CheckBox[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        Edit[i] = new QLineEdit(rtgDados);
        Edit[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        Edit[i]->setMaxLength(250);
        g->addWidget(CheckBox[i], i, 0);
        g->addWidget(Edit[i], i, 1);
        connect(CheckBox[i], &QCheckBox::toggled, this, [this] { CheckBox1Change(); });
    }
    g->setColumnStretch(1, 1);
    direita->addWidget(rtgDados, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    xxbtnCancelar = new QPushButton(QString::fromUtf8("Fechar e não gravar"), this);
    xxbtnCancelar->setObjectName(QStringLiteral("xxbtnCancelar"));
    xxbtnGravar = new QPushButton(QString::fromUtf8("Enviar/Imprimir Correção"), this);
    xxbtnGravar->setObjectName(QStringLiteral("xxbtnGravar"));
    xxbtnGravar->setDefault(true);
    botoes->addWidget(xxbtnCancelar);
    botoes->addWidget(xxbtnGravar);
    direita->addLayout(botoes);
    connect(xxbtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(xxbtnGravar, &QPushButton::clicked, this, [this] {
        // A send or print that fails midway ends with its message.
        try {
            xxbtnGravarClick();
        } catch (const AcaoAbortada&) {
        } catch (const std::exception& e) {
            TExibirMensagem::Exibir(kUnidade, "Erro#<S1>", {e.what()});
        }
    });
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
}

TFrmCartaCorrecao::~TFrmCartaCorrecao() = default;

void TFrmCartaCorrecao::lerCartas() { DmCartaCorrecao->Buscar("notafiscalref=" + std::to_string(NotaFiscal_Ref)); }

int TFrmCartaCorrecao::maiorSequencia() {
    std::vector<int> seqs;
    Dataset& t = DmCartaCorrecao->memTable(1);
    if (t.isActive())
        for (t.first(); !t.eof(); t.next())
            seqs.push_back(inteiro(t, "SequenciaEvento"));
    return ProximaSequenciaEvento(seqs);
}

void TFrmCartaCorrecao::Carregar(const QString& NF, const QString& Razao_Social, std::int32_t Ref,
                                 const QString& Data_Emissao) {
    NotaFiscal_Ref = Ref;
    SeqEvento_ = 1;
    lerCartas();
    ListBox1->clear();
    ListBox1->addItem(QString::fromUtf8("Nova Correção..."));
    Dataset& t = DmCartaCorrecao->memTable(1);
    if (t.isActive())
        for (t.first(); !t.eof(); t.next())
            if (inteiro(t, "NotaFiscal_Ref") == Ref)
                ListBox1->addItem(entrada(t));
    SeqEvento_ = maiorSequencia();
    ListBox1->setCurrentRow(0);
    LimparCorrecao();
    lblNF->setText(NF);
    lblCliente->setText(Razao_Social);
    lblEmissao->setText(Data_Emissao);
}

void TFrmCartaCorrecao::Open(const QString& NF, const QString& Razao_Social, std::int32_t Ref,
                             const QString& Data_Emissao) {
    Carregar(NF, Razao_Social, Ref, Data_Emissao);
    servicosTela().ExecutarModal(this);
}

void TFrmCartaCorrecao::AjustarCamposCorrecao() {
    const bool livre = rtgDados->isEnabled();
    for (int i = 0; i < 10; ++i) {
        CheckBox[i]->setEnabled(livre);
        Edit[i]->setEnabled(livre && CheckBox[i]->isChecked());
    }
}

void TFrmCartaCorrecao::CheckBox1Change() { AjustarCamposCorrecao(); }

void TFrmCartaCorrecao::LimparCorrecao() {
    rtgDados->setEnabled(true);
    for (int i = 0; i < 10; ++i) {
        CheckBox[i]->setChecked(false);
        Edit[i]->clear();
    }
    lblReferencia->clear();
    lblStatus->clear();
    AjustarCamposCorrecao();
}

void TFrmCartaCorrecao::ListBox1Click() {
    const int linha = ListBox1->currentRow();
    if (linha <= 0) {
        LimparCorrecao();
        SeqEvento_ = std::max(SeqEvento_, maiorSequencia());
        return;
    }
    CarregarCorrecao(ListBox1->item(linha)->text().section(QStringLiteral(" : "), 0, 0).trimmed().toInt());
}

void TFrmCartaCorrecao::CarregarCorrecao(std::int32_t letra) {
    LimparCorrecao();
    rtgDados->setEnabled(false);
    lerCartas();
    Dataset& t = DmCartaCorrecao->memTable(1);
    int status = 0;
    if (t.isActive())
        for (t.first(); !t.eof(); t.next())
            if (inteiro(t, "Referencia") == letra) {
                SeqEvento_ = inteiro(t, "SequenciaEvento");
                status = inteiro(t, "StatusCorrecao");
                break;
            }
    if (!DmCartaCorrecao_Item->Buscar("cartacorrecaoref=" + std::to_string(letra))) {
        mostrar("Erro#Erro ao buscar Items da Carta de Correção");
    } else {
        Dataset& itens = DmCartaCorrecao_Item->memTable(1);
        for (itens.first(); !itens.eof(); itens.next()) {
            const int item = inteiro(itens, "Item");
            if (item < 1 || item > 10)
                continue;
            Edit[item - 1]->setText(qs(texto(itens, "Correcao")));
            CheckBox[item - 1]->setChecked(true);
        }
    }
    lblReferencia->setText(QString::number(letra));
    if (status == 3) {
        lblStatus->setText(QStringLiteral("Autorizada"));
        lblStatus->setStyleSheet(QStringLiteral("font-weight:bold; color:#008000;"));
    } else {
        lblStatus->setText(status != 0 ? QStringLiteral("Cancelada") : QStringLiteral("Pendente"));
        lblStatus->setStyleSheet(QStringLiteral("font-weight:bold; color:#FF0000;"));
    }
    AjustarCamposCorrecao();
}

void TFrmCartaCorrecao::xxbtnGravarClick() {
    const std::int32_t atual = lblReferencia->text().toInt();
    if (lblStatus->text().trimmed().toUpper() == QLatin1String("AUTORIZADA")) {
        if (confirmado("Confirma#Carta de Correção já Autorizada.\rDeseja reimprimir a Carta de Correção?"))
            ImprimirCorrecao(atual);
        return;
    }
    std::vector<CorrecaoMarcada> itens;
    for (int i = 0; i < 10; ++i)
        itens.push_back({CheckBox[i]->isChecked(), kEspecificacoes[i], Edit[i]->text().toStdString()});
    if (const std::string recusa = RecusaCorrecao(itens); !recusa.empty()) {
        mostrar(recusa);
        return;
    }
    if (rtgDados->isEnabled()) {
        if (!confirmado("Confirma#Confirma a gravação da Carta de Correção?") || !GravarCartaCorrecao())
            return;
        const std::int32_t nova = lblReferencia->text().toInt();
        EnviarCorrecao(nova);
        ListBox1->setCurrentRow(ListBox1->count() - 1);
        AtualizaAutorizado(nova);
        return;
    }
    if (confirmado("Confirma#Deseja reenviar a Carta de Correção?")) {
        EnviarCorrecao(atual);
        AtualizaAutorizado(atual);
    }
}

void TFrmCartaCorrecao::AtualizaAutorizado(std::int32_t letra) {
    CarregarCorrecao(letra);
    if (lblStatus->text() == QLatin1String("Autorizada") &&
        confirmado("Confirma#Carta de Correção Autorizada.\rDeseja imprimir a Carta de Correção?"))
        ImprimirCorrecao(letra);
}

bool TFrmCartaCorrecao::GravarCartaCorrecao() {
    lblReferencia->clear();
    try {
        TClassCartaCorrecao carta;
        carta.DataCorrecao = currentClock().now();
        carta.NotaFiscal_Ref = NotaFiscal_Ref;
        carta.SequenciaEvento = SeqEvento_;
        carta.ReferenciaLocal = DmCartaCorrecao->RetornarReferenciaLocal();
        // Without its header the items would belong to no letter.
        if (!DmCartaCorrecao->Incluir(carta) || DmCartaCorrecao->RefRetornoIncluir <= 0) {
            mostrar("Erro#Erro ao incluir Carta de Correção");
            return false;
        }
        const int ref = DmCartaCorrecao->RefRetornoIncluir;
        bool itensGravados = true;
        for (int i = 0; i < 10; ++i) {
            const std::string correcao = text::trim(Edit[i]->text().toStdString());
            if (!CheckBox[i]->isChecked() || correcao.empty())
                continue;
            TClassCartaCorrecaoItem item;
            item.Especificacao = kEspecificacoes[i];
            item.Correcao = correcao;
            item.CartaCorrecao_Ref = ref;
            item.Item = i + 1;
            item.ReferenciaLocal = DmCartaCorrecao_Item->RetornarReferenciaLocal();
            if (!DmCartaCorrecao_Item->Incluir(item)) {
                mostrar("Erro#Erro ao gravar Item Carta de Correção");
                itensGravados = false;
            }
        }
        lblReferencia->setText(QString::number(ref));
        lerCartas();
        Dataset& t = DmCartaCorrecao->memTable(1);
        if (t.isActive())
            for (t.first(); !t.eof(); t.next())
                if (inteiro(t, "Referencia") == ref)
                    ListBox1->addItem(entrada(t));
        // A letter missing one of its corrections is not sent: it stays
        // pending in the list, to be written again as a new letter.
        return itensGravados;
    } catch (const std::exception&) {
        return false;
    }
}

void TFrmCartaCorrecao::EnviarCorrecao(std::int32_t letra) { DmRegistroFiscal->EnviarCartaCorrecaoQV(letra); }

void TFrmCartaCorrecao::ImprimirCorrecao(std::int32_t letra) {
    TDmRegistroCompleto registro;
    if (!registro.BuscarNotaFiscal("id=" + std::to_string(NotaFiscal_Ref)))
        return;
    Dataset& nf = registro.memTable(TDmRegistroCompleto::SlotNotaFiscal);
    nf.first();
    lerCartas();
    Dataset& cartas = DmCartaCorrecao->memTable(1);
    for (cartas.first(); !cartas.eof(); cartas.next())
        if (inteiro(cartas, "Referencia") == letra)
            break;
    if (cartas.eof())
        return;
    DmCartaCorrecao_Item->Buscar("cartacorrecaoref=" + std::to_string(letra));
    TRelatorio relatorio(std::make_unique<TDmRelatorio>());
    relatorio.CartaCorrecao(nf, cartas, DmCartaCorrecao_Item->memTable(1));
}

} // namespace qv
