#include "fiscal/screens/TfrmNotaFiscalCompleto.h"

#include "app/TListView.h"
#include "app/ServicosTela.h"
#include "app/TcmdPadrao.h"
#include "app/TfrmPrincipal.h"
#include "app/TfrmVisualizarRelatorio.h"
#include "data/base/TDmBase.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/TDmEntidade.h"
#include "fiscal/bridge/AcoesNotaFiscal.h"
#include "fiscal/bridge/TDmRegistroFiscal.h"
#include "data/modules/DmRelatorios.h"
#include "data/modules/DescritoresEntidades.h"
#include "fiscal/screens/TFrmCartaCorrecao.h"
#include "fiscal/screens/TfrmCancInutMotivoNF.h"
#include "fiscal/screens/TfrmCheckListNfe.h"
#include "fiscal/screens/TfrmExportarXML.h"
#include "fiscal/screens/TfrmLogNFe.h"
#include "fiscal/screens/TfrmManifestacaoDestinatario.h"
#include "printing/relatorios/TRelatorio.h"
#include "records/screens/TextoTela.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/editors/Ocupado.h"
#include "records/editors/PainelEmpresaEditor.h"
#include "data/common/Config.h"
#include "fiscal/screens/TfrmRegistroNotaFiscal.h"
#include "records/editors/FontesEditor.h"
#include "records/panels/FontesBackEnd.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelItens.h"
#include "records/panels/PainelParcelas.h"
#include "records/rules/TotaisEditor.h"
#include "records/screens/TfrmRegistroComplemento.h"
#include "records/screens/TfrmRegistroParcela.h"
#include "records/screens/TfrmRegistroProduto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr const char* kUnidadeNotaFiscalCompleto = "ufrmNotaFiscalCompleto";
constexpr int kTabelaNotaFiscal = 11;
constexpr DescritorEntidade kListaNotaFiscal{"uDmRegistroCompleto", "RegistroNotaFiscal/excluido=false&", Ramo::Fixo,
                                             kTabelaNotaFiscal, "", ""};
constexpr DescritorEntidade kBoleto{"uDmBoleto", "Boleto/excluido=false&", Ramo::Fixo, 2, "", ""};

class TDmBoletosRegistro final : public TDmEntidade {
public:
    TDmBoletosRegistro() : TDmEntidade(kBoleto) {}
    using TDmEntidade::Buscar;
};

// The carrier and vehicle rows of the NF mirror print.
constexpr const DescritorEntidade& kTransportadora = entidades::Transportadora;
constexpr const DescritorEntidade& kVeiculo = entidades::TransportadoraVeiculo;
class TDmTransportadoraLeitura final : public TDmEntidade {
public:
    explicit TDmTransportadoraLeitura(const DescritorEntidade& d) : TDmEntidade(d) {}
    using TDmEntidade::Buscar;
};

int mostrarNotaFiscalCompleto(std::string_view mensagem, const std::vector<std::string>& valores = {}) {
    return TExibirMensagem::Exibir(kUnidadeNotaFiscalCompleto, mensagem, valores);
}

bool confirmadoNotaFiscalCompleto(std::string_view pergunta) { return mostrarNotaFiscalCompleto(pergunta) == 6; }

QPushButton* botaoNotaFiscalCompleto(QWidget* pai, const char* nome, const QString& caption, const char* cor) {
    auto* b = new QPushButton(caption, pai);
    b->setObjectName(QLatin1String(nome));
    b->setMinimumHeight(34);
    b->setProperty("Tag", 0);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 5px;"
                                    " padding: 4px 8px; text-align: left; }")
                         .arg(QLatin1String(cor)));
    return b;
}

// The boletos of a record: one in force (no cancellation asked), or one
// whose cancellation was asked but not yet sent in a remittance.
struct BoletosRegistro {
    bool vigente = false, cancelamentoPendente = false;
};
BoletosRegistro boletos(std::int32_t registroRef) {
    BoletosRegistro r;
    if (registroRef <= 0)
        return r;
    TDmBoletosRegistro dm;
    if (!dm.Buscar("registroref=" + std::to_string(registroRef)))
        return r;
    Dataset& t = dm.memTable(1);
    for (t.first(); !t.eof(); t.next()) {
        auto inteiro = [&](const char* nome) {
            auto f = t.findField(nome);
            return f ? f->asInteger() : 0;
        };
        if (inteiro("NumeroRemessa_Cancelamento") == 0)
            r.vigente = true;
        if (inteiro("NumeroRemessa_Cancelamento") < 0 && inteiro("NumeroRemessa_Cobranca") > 0)
            r.cancelamentoPendente = true;
    }
    return r;
}

} // namespace

TfrmNotaFiscalCompleto::TfrmNotaFiscalCompleto(QWidget* owner, ModoCriacao modo)
    : TfrmGridPadrao(owner, modo), dmLista_(std::make_unique<TDmEntidade>(kListaNotaFiscal)),
      DmRegistroFiscal(std::make_unique<TDmRegistroFiscal>()) {
    auto* l = new QVBoxLayout(pnlAcessorio);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(4);
    auto* titulo = new QLabel(QStringLiteral("Ações da NF-e"), pnlAcessorio);
    titulo->setStyleSheet(QStringLiteral("font-weight:bold;"));
    l->addWidget(titulo);
    btnCheckList = botaoNotaFiscalCompleto(pnlAcessorio, "btnCheckList", QStringLiteral("Check List NFe"), "#7F8C8D");
    btnImprimirDanfe = botaoNotaFiscalCompleto(pnlAcessorio, "btnImprimirDanfe", QStringLiteral("Imprimir Danfe"), "#2980B9");
    btnReenviar = botaoNotaFiscalCompleto(pnlAcessorio, "btnReenviar", QStringLiteral("Reenviar NF-e"), "#27AE60");
    btnCancelarNF = botaoNotaFiscalCompleto(pnlAcessorio, "btnCancelarNF", QStringLiteral("Cancelar NF-e"), "#C0392B");
    btnInutilizarNF = botaoNotaFiscalCompleto(pnlAcessorio, "btnInutilizarNF", QStringLiteral("Inutilizar NF-e"), "#D35400");
    btnInutilizarNfLista =
        botaoNotaFiscalCompleto(pnlAcessorio, "btnInutilizarNfLista", QStringLiteral("Inutilizar NF-e por Faixa"), "#D35400");
    btnCartaCorrecao = botaoNotaFiscalCompleto(pnlAcessorio, "btnCartaCorrecao", QString::fromUtf8("Carta de Correção"), "#7F8C8D");
    btnReenviarEmail = botaoNotaFiscalCompleto(pnlAcessorio, "btnReenviarEmail", QStringLiteral("Reenviar E-mail NF-e"), "#7F8C8D");
    btnEspelhoNF = botaoNotaFiscalCompleto(pnlAcessorio, "btnEspelhoNF", QStringLiteral("Imprimir Espelho NF"), "#7F8C8D");
    btnExportarXML = botaoNotaFiscalCompleto(pnlAcessorio, "btnExportarXML", QStringLiteral("Exportar XML"), "#7F8C8D");
    btnLogNFe = botaoNotaFiscalCompleto(pnlAcessorio, "btnLogNFe", QStringLiteral("Log NFe"), "#34495E");
    lblbtnManifestacaoDestinatario = botaoNotaFiscalCompleto(pnlAcessorio, "lblbtnManifestacaoDestinatario",
                                           QString::fromUtf8("Manifestação Destinatário"), "#7F8C8D");
    btnSintegra = botaoNotaFiscalCompleto(pnlAcessorio, "btnSintegra", QStringLiteral("Gerar Sintegra"), "#16A085");
    lblbtnSpedFiscal = botaoNotaFiscalCompleto(pnlAcessorio, "lblbtnSpedFiscal", QStringLiteral("Gerar Sped Fiscal"), "#16A085");
    lblbtnSpedPisCofins =
        botaoNotaFiscalCompleto(pnlAcessorio, "lblbtnSpedPisCofins", QString::fromUtf8("Gerar Sped Contribuições"), "#16A085");
    for (QPushButton* b : {btnCheckList, btnImprimirDanfe, btnReenviar, btnCancelarNF, btnInutilizarNF,
                           btnInutilizarNfLista, btnCartaCorrecao, btnReenviarEmail, btnEspelhoNF, btnExportarXML,
                           btnSintegra, btnLogNFe, lblbtnSpedFiscal, lblbtnSpedPisCofins,
                           lblbtnManifestacaoDestinatario})
        l->addWidget(b);
    l->addStretch(1);

    const auto guardado = [](QPushButton* b, auto f) {
        QObject::connect(b, &QPushButton::clicked, b, [b, f] {
            Ocupado o(b);
            if (!o.livre())
                return;
            // An action that fails midway ends with its message, never the program.
            try {
                f();
            } catch (const AcaoAbortada&) {
            } catch (const std::exception& e) {
                mostrarNotaFiscalCompleto("Erro#<S1>", {e.what()});
            }
        });
    };
    guardado(btnImprimirDanfe, [this] { btnImprimirDanfeClick(); });
    guardado(btnReenviar, [this] { btnReenviarClick(); });
    guardado(btnCancelarNF, [this] { btnCancelarNFClick(); });
    guardado(btnInutilizarNF, [this] { btnInutilizarNFClick(); });
    guardado(btnInutilizarNfLista, [this] { btnInutilizarNfListaClick(); });
    guardado(btnLogNFe, [this] { btnLogNFeClick(); });
    // The background-work gate comes before the guard.
    QObject::connect(btnSintegra, &QPushButton::clicked, this, [this] { btnSintegraClick(); });
    QObject::connect(lblbtnSpedFiscal, &QPushButton::clicked, this, [this] { lblbtnSpedFiscalClick(); });
    QObject::connect(lblbtnSpedPisCofins, &QPushButton::clicked, this, [this] { lblbtnSpedPisCofinsClick(); });
    guardado(btnCartaCorrecao, [this] { btnCartaCorrecaoClick(); });
    guardado(btnReenviarEmail, [this] { btnReenviarEmailClick(); });
    guardado(btnEspelhoNF, [this] { btnEspelhoNFClick(); });
    guardado(btnExportarXML, [this] { btnExportarXMLClick(); });
    guardado(lblbtnManifestacaoDestinatario, [this] { lblbtnManifestacaoDestinatarioClick(); });
    // The check list runs one verification at a time by itself.
    QObject::connect(btnCheckList, &QPushButton::clicked, this, [this] { btnCheckListClick(); });
}

TfrmNotaFiscalCompleto::~TfrmNotaFiscalCompleto() { SoltarModulo(); }

bool TfrmNotaFiscalCompleto::VerificarProcessoEmAndamento() {
    int progresso = 0;
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* principal = qobject_cast<TfrmPrincipal*>(p)) {
            progresso = principal->IsThreadEmAndamento();
            break;
        }
    if (progresso <= 0)
        return false;
    mostrarNotaFiscalCompleto("Alerta#Processo de atualização em andamento. Aguarde termino para acessar esta função. Evolução <S1>%",
            {std::to_string(progresso)});
    return true;
}

void TfrmNotaFiscalCompleto::abrirArquivoFiscal(int tipo) {
    if (VerificarProcessoEmAndamento())
        return;
    QPushButton* b = tipo == 0 ? btnSintegra : tipo == 1 ? lblbtnSpedFiscal : lblbtnSpedPisCofins;
    Ocupado o(b);
    if (!o.livre())
        return;
    if (!AbrirArquivoFiscal) {
        mostrarNotaFiscalCompleto("Alerta#Função ainda não disponível nesta versão.");
        return;
    }
    AbrirArquivoFiscal(this, tipo);
}

void TfrmNotaFiscalCompleto::btnSintegraClick() { abrirArquivoFiscal(0); }
void TfrmNotaFiscalCompleto::lblbtnSpedFiscalClick() { abrirArquivoFiscal(1); }
void TfrmNotaFiscalCompleto::lblbtnSpedPisCofinsClick() { abrirArquivoFiscal(2); }

void TfrmNotaFiscalCompleto::FormCreate() {
    PermissaoAcesso(QStringLiteral("NotaFiscal"), tbcDados, kTabelaNotaFiscal, 1,
                    QStringLiteral("RegistroNotaFiscal/excluido=false&"), true, false, false, true);
    cmdPadrao()->SetIsAcessorio(true);
    TfrmGridPadrao::FormCreate();
    ExibirTitulo(QStringLiteral("Nota Fiscal"));
    AtivarPaginacao(50);
    SetDmEntidade(dmLista_.get());
    CarregarCbxFiltros(QStringLiteral("NotaFiscal"), false);
    montarVisualizacao();
}

// ---- the read-only view ----

void TfrmNotaFiscalCompleto::montarVisualizacao() {
    // The side panel: the page walk, the record's reference, date and seller, its totals.
    auto* lateral = new QFrame(rtgEdicao);
    lateral->setObjectName(QStringLiteral("pnlLateral"));
    lateral->setFixedWidth(210);
    auto* ll = new QVBoxLayout(lateral);
    rtgLateralAvancar = new QFrame(lateral);
    rtgLateralAvancar->setObjectName(QStringLiteral("rtgLateralAvancar"));
    rtgLateralAvancar->setMinimumHeight(46);
    rtgLateralAvancar->setCursor(Qt::PointingHandCursor);
    rtgLateralAvancar->setStyleSheet(QStringLiteral("#rtgLateralAvancar { background: #B8860B; border-radius: 6px; }"));
    auto* la = new QHBoxLayout(rtgLateralAvancar);
    lblLateralAvancar = new QLabel(QString::fromUtf8("Avançar"), rtgLateralAvancar);
    lblLateralAvancar->setObjectName(QStringLiteral("lblLateralAvancar"));
    lblLateralAvancar->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 15px;"));
    lblLateralAvancar->setAlignment(Qt::AlignCenter);
    la->addWidget(lblLateralAvancar);
    ll->addWidget(rtgLateralAvancar);
    rtgLateralAvancar->installEventFilter(this);
    lblLateralAvancar->installEventFilter(this);
    auto* f2 = new QLabel(QStringLiteral("F2"), lateral);
    f2->setStyleSheet(QStringLiteral("color: #555555; border: 1px solid #BBBBBB; border-radius: 4px; padding: 2px;"));
    f2->setAlignment(Qt::AlignCenter);
    ll->addWidget(f2);
    lblLateralReferencia = new QLabel(lateral);
    lblLateralData = new QLabel(lateral);
    lblLateralVendedor = new QLabel(lateral);
    for (QLabel* l : {lblLateralReferencia, lblLateralData, lblLateralVendedor}) {
        l->setWordWrap(true);
        ll->addWidget(l);
    }
    ll->addStretch(1);
    auto* caixa = new QFrame(lateral);
    caixa->setObjectName(QStringLiteral("Rectangle2"));
    caixa->setStyleSheet(QStringLiteral("#Rectangle2 { background: #8B0000; border-radius: 6px; } QLabel { color: white; }"));
    auto* g = new QGridLayout(caixa);
    int linha = 0;
    const auto total = [&](const char* nome, const QString& titulo) {
        auto* v = new QLabel(QStringLiteral("0,00"), caixa);
        v->setObjectName(QLatin1String(nome));
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(new QLabel(titulo, caixa), linha, 0);
        g->addWidget(v, linha++, 1);
        return v;
    };
    lblTotalSubTotal = total("Label6", QStringLiteral("Sub Total"));
    lblTotalDesconto = total("Label7", QStringLiteral("Desconto"));
    lblTotalJuros = total("Label11", QStringLiteral("Juros"));
    lblTotalFreteDespesa = total("Label9", QStringLiteral("Frete/Desp"));
    lblTotal = total("Label8", QStringLiteral("Total"));
    lblTotal->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    ll->addWidget(caixa);
    if (auto* l = qobject_cast<QBoxLayout*>(rtgEdicao->layout())) {
        // The side panel beside the pages, as in the record editor.
        auto* corpo = new QHBoxLayout;
        l->removeWidget(tbcDados);
        corpo->addWidget(lateral);
        corpo->addWidget(tbcDados, 1);
        l->insertLayout(0, corpo, 1);
    }

    const auto aba = [this](const char* nome, const QString& titulo) {
        auto* w = new QWidget(tbcDados);
        w->setObjectName(QLatin1String(nome));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        tbcDados->addTab(w, titulo);
        return w;
    };
    tbiEmpresa = aba("tbiEmpresa", QStringLiteral("Empresa"));
    tbiProduto = aba("tbiProduto", QStringLiteral("Produtos"));
    tbiParcela = aba("tbiParcela", QStringLiteral("Parcelas"));
    tbiComplemento = aba("tbiComplemento", QStringLiteral("Complemento"));
    tbiNotaFiscal = aba("tbiNotaFiscal", QStringLiteral("Nota Fiscal"));
    // A page picked on the tab bar gets the side button's caption the walk would give it.
    connect(tbcDados, &QTabWidget::currentChanged, this, [this] {
        lblLateralAvancar->setText(ProximaPagina(PaginaAtual(), paginaItens_, true) == PaginaRegistro::Empresa
                                       ? QStringLiteral("Retornar")
                                       : QString::fromUtf8("Avançar"));
    });

    fEmpresa = CriarPainelEmpresa(this);
    tbiEmpresa->layout()->addWidget(fEmpresa->Layout());
    fEmpresa->Lista()->installEventFilter(this);
    const auto c = config();
    auto paineis = CriarPaineisRegistro();
    painelItens_ = paineis.itens;
    painelParcelas_ = paineis.parcelas;
    painelComplemento_ = paineis.complemento;
    totais_ = LigarPaineis(this, *painelItens_, *painelParcelas_, *painelComplemento_,
                           std::atoi(c->RefUsuario.c_str()));
    fRegistroProduto = new TfrmRegistroProduto(painelItens_, tbiProduto);
    tbiProduto->layout()->addWidget(fRegistroProduto);
    fRegistroParcela = new TfrmRegistroParcela(painelParcelas_, tbiParcela);
    tbiParcela->layout()->addWidget(fRegistroParcela);
    fRegistroComplemento = new TfrmRegistroComplemento(painelComplemento_, tbiComplemento);
    tbiComplemento->layout()->addWidget(fRegistroComplemento);
    fRegistroNotaFiscal = new TfrmRegistroNotaFiscal(tbiNotaFiscal);
    tbiNotaFiscal->layout()->addWidget(fRegistroNotaFiscal);
    painelParcelas_->FuncaoSucessoDmTipoDocumento(LerTiposDocumento(false));
    CarregarListasComplemento(*painelComplemento_);
}

void TfrmNotaFiscalCompleto::AntesInserirAlterarVisualizar(bool, bool, bool Visualizar) {
    fEmpresa->Zerar();
    painelItens_->Zerar();
    painelParcelas_->Zerar();
    painelComplemento_->Zerar();
    fRegistroNotaFiscal->Zerar();
    fEmpresa->SetVisualizar(Visualizar);
    painelItens_->SetVisualizar(Visualizar);
    painelParcelas_->SetVisualizar(Visualizar);
    painelComplemento_->SetVisualizar(Visualizar);
    // The NF page's tab is shown: it is made read-only by loading the stored note.
    fRegistroNotaFiscal->SetVisualizar(false);
    totais_->Esquecer();
    CalculoValorTotal(false, false, true);
    if (!Visualizar)
        return;
    Dataset* t = TabelaPrincipal();
    const auto inteiro = [t](const char* nome) {
        if (!t || !t->isActive() || t->isEmpty())
            return 0;
        auto f = t->findField(nome);
        return f ? f->asInteger() : 0;
    };
    mudarPagina(tbiComplemento, QString::fromUtf8("Avançar"));
    const std::int32_t registro = inteiro("Registro_Ref");
    std::int32_t empresa = 0;
    if (registro > 0) {
        painelItens_->Carregar(registro, true);
        paginaItens_ = painelItens_->AchouProduto();
        tbcDados->setTabVisible(tbcDados->indexOf(tbiProduto), paginaItens_);
        empresa = painelParcelas_->Carregar(registro);
        painelItens_->TipoRegistro = painelParcelas_->TipoRegistro;
        painelItens_->ModeloRegistro = painelParcelas_->ModeloRegistro;
    }
    fRegistroNotaFiscal->CarregarDadosNFGravada(inteiro("Referencia"), registro);
    if (empresa != 0 && fEmpresa->Carregar(empresa))
        fEmpresa->Lista()->show();
    else
        fEmpresa->Lista()->hide();
    totais_->Esquecer();
    CalculoValorTotal(false, false, false);
    fRegistroProduto->atualizarTela();
    fRegistroParcela->atualizarTela();
    fRegistroComplemento->atualizarTela();
}

void TfrmNotaFiscalCompleto::btnVisualizaClick(QObject* Sender) {
    TfrmGridPadrao::btnVisualizaClick(Sender);
    if (rtgEdicao->isVisible())
        MudarParaNotaFiscal();
}

Currency TfrmNotaFiscalCompleto::CalculoValorTotal(bool SomenteValores, bool IsReorganizar,
                                                   bool IsReorganizarAlterarValor) {
    if (!totais_)
        return {};
    lblLateralReferencia->setText(QStringLiteral("Ref.Pedido : ") + QString::number(painelParcelas_->RetornoParcelaRef()));
    lblLateralData->setText(QString::fromUtf8("Data Emissão : ") + dataTexto(painelComplemento_->RetornoDataEmissao()));
    lblLateralVendedor->setText(QStringLiteral("   Vendedor : ") + qs(painelComplemento_->Vendedores().Texto()));
    totais_->paginaItens = paginaItens_;
    totais_->totalNotaFiscal = fRegistroNotaFiscal->TotalNotaFiscal();
    const ResultadoTotais r = totais_->Calcular(SomenteValores, IsReorganizar, IsReorganizarAlterarValor);
    const ComposicaoTotal& c = r.composicao;
    lblTotalSubTotal->setText(dinheiro(c.valorProdutos));
    lblTotalDesconto->setText(dinheiro(c.desconto));
    lblTotalJuros->setText(dinheiro(c.juros));
    lblTotalFreteDespesa->setText(dinheiro(c.frete + c.despesa));
    if (r.mudou)
        lblTotal->setText(dinheiro(totais_->TotalExibido()));
    if (fRegistroParcela)
        fRegistroParcela->atualizarTela();
    return totais_->TotalExibido();
}

PaginaRegistro TfrmNotaFiscalCompleto::PaginaAtual() const {
    QWidget* w = tbcDados->currentWidget();
    return w == tbiProduto       ? PaginaRegistro::Produto
           : w == tbiParcela     ? PaginaRegistro::Parcela
           : w == tbiComplemento ? PaginaRegistro::Complemento
           : w == tbiNotaFiscal  ? PaginaRegistro::NotaFiscal
                                 : PaginaRegistro::Empresa;
}

void TfrmNotaFiscalCompleto::mudarPagina(QWidget* pagina, const QString& caption) {
    tbcDados->setCurrentWidget(pagina);
    lblLateralAvancar->setText(caption);
}

void TfrmNotaFiscalCompleto::lblLateralAvancarClick() {
    if (!rtgEdicao->isVisible())
        return;
    switch (ProximaPagina(PaginaAtual(), paginaItens_, true)) {
    case PaginaRegistro::Empresa: return MudarParaEmpresa();
    case PaginaRegistro::Produto: return MudarParaProduto();
    case PaginaRegistro::Parcela: return MudarParaParcela();
    case PaginaRegistro::Complemento: return MudarParaComplemento();
    case PaginaRegistro::NotaFiscal: return MudarParaNotaFiscal();
    }
}

void TfrmNotaFiscalCompleto::MudarParaEmpresa() {
    mudarPagina(tbiEmpresa, QString::fromUtf8("Avançar"));
    fEmpresa->Lista()->setFocus();
}
void TfrmNotaFiscalCompleto::MudarParaProduto() {
    if (!paginaItens_)
        return MudarParaParcela();
    mudarPagina(tbiProduto, QString::fromUtf8("Avançar"));
}
void TfrmNotaFiscalCompleto::MudarParaParcela() { mudarPagina(tbiParcela, QString::fromUtf8("Avançar")); }
void TfrmNotaFiscalCompleto::MudarParaComplemento() { mudarPagina(tbiComplemento, QString::fromUtf8("Avançar")); }
void TfrmNotaFiscalCompleto::MudarParaNotaFiscal() { mudarPagina(tbiNotaFiscal, QStringLiteral("Retornar")); }

void TfrmNotaFiscalCompleto::keyReleaseEvent(QKeyEvent* e) {
    TfrmGridPadrao::keyReleaseEvent(e);
    if (e->key() == Qt::Key_F2 && rtgEdicao->isVisible())
        lblLateralAvancarClick();
}

bool TfrmNotaFiscalCompleto::eventFilter(QObject* alvo, QEvent* e) {
    if ((alvo == rtgLateralAvancar || alvo == lblLateralAvancar) && e->type() == QEvent::MouseButtonRelease) {
        lblLateralAvancarClick();
        return true;
    }
    if (fEmpresa && alvo == fEmpresa->Lista() && e->type() == QEvent::KeyRelease) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_F2) {
            lblLateralAvancarClick();
            return true;
        }
    }
    return TfrmGridPadrao::eventFilter(alvo, e);
}

QString TfrmNotaFiscalCompleto::ValidarAlteracao(bool, bool) {
    return qs(DecidirVisualizacao(campo("Status")).mensagem);
}

QString TfrmNotaFiscalCompleto::CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) {
    if (tipo.contains(QStringLiteral("Date"), Qt::CaseInsensitive) ||
        tipo.contains(QStringLiteral("Data"), Qt::CaseInsensitive))
        return filtroServidor.contains(QStringLiteral("saida"), Qt::CaseInsensitive) ? QStringLiteral("dataSaida")
                                                                                    : QStringLiteral("dataCadastro");
    return filtroServidor == QLatin1String("codempresa") ? QStringLiteral("empresa_Ref") : filtroServidor;
}

void TfrmNotaFiscalCompleto::ItemListagemPreenchido(TListView*, TListViewItem* item, const QString& NomeLvw) {
    if (NomeLvw != QLatin1String("lvwListagem") || item == nullptr)
        return;
    const QString obj = RetornarCampoGrid(QStringLiteral("Status"), NomeLvw);
    if (obj.isEmpty())
        return;
    const QString s = item->Textos.value(obj).toString().trimmed();
    // The row's picture (column "Status NF"): the status as a badge of its colour.
    const ImagemStatusNF img = ImagemStatus(s.toStdString(), item->Tag > 0);
    if (img.indice == -1) {
        item->Textos.remove(QStringLiteral("ImagemAuxiliar"));
    } else if (img.indice > 0) {
        item->Textos.insert(QStringLiteral("ImagemAuxiliar"), QString::fromUtf8(img.legenda));
        item->Textos.insert(QStringLiteral("ImagemAuxiliar#cor"), QString::fromLatin1(img.cor));
    }
    const char* cor = s == QLatin1String("Emitida")       ? "#27AE60"
                      : s == QLatin1String("Rejeitada")   ? "#C0392B"
                      : s == QLatin1String("Cancelada")   ? "#7F8C8D"
                      : s == QLatin1String("Inutilizada") ? "#8E44AD"
                      : s == QLatin1String("Importada")   ? "#2C3E50"
                                                          : "#D35400";
    item->Textos.insert(obj + QStringLiteral("#cor"), QString::fromLatin1(cor));
}

std::string TfrmNotaFiscalCompleto::campo(const char* nome) {
    PosicionaTabelaPrincipal();
    Dataset* t = TabelaPrincipal();
    if (!t || !t->isActive() || t->isEmpty())
        return {};
    auto f = t->findField(nome);
    return f ? text::trim(f->asString()) : std::string();
}

void TfrmNotaFiscalCompleto::ImprimirDANFE() {
    const std::int32_t ref = std::atoi(campo("Registro_Ref").c_str());
    if (auto pdf = DmRegistroFiscal->GerarPDFNotaFiscalQVNovo(ref))
        VisualizarPdf(pdf->string(), "DANFE");
    else
        mostrarNotaFiscalCompleto("Alerta#O DANFE não pôde ser gerado: o XML da nota não foi encontrado no repositório.");
}

void TfrmNotaFiscalCompleto::btnImprimirDanfeClick() {
    const DecisaoAcao d = DecidirImpressaoDanfe(campo("Status"));
    if (d.tipo == DecisaoAcao::Tipo::Mensagem)
        mostrarNotaFiscalCompleto(d.mensagem);
    else if (d.tipo == DecisaoAcao::Tipo::Pedir)
        ImprimirDANFE();
}

void TfrmNotaFiscalCompleto::btnReenviarClick() {
    const DecisaoAcao d = DecidirReenvio(campo("Status"));
    if (d.tipo == DecisaoAcao::Tipo::Mensagem) {
        mostrarNotaFiscalCompleto(d.mensagem);
        return;
    }
    const std::int32_t ref = std::atoi(campo("Registro_Ref").c_str());
    if (DmRegistroFiscal->EnviarNotaFiscalQV(ref)) {
        const std::string email = DmRegistroFiscal->EnviarEmailNFeQV(ref)
                                      ? "Email enviado com sucesso"
                                      : "Email não enviado, consulte o Log para mais detalhes";
        if (mostrarNotaFiscalCompleto("Confirma#Nota Fiscal Autorizada. <S1>\rDeseja imprimir o DANFE?", {email}) == 6)
            ImprimirDANFE();
    } else {
        mostrarNotaFiscalCompleto("Alerta#Nota Fiscal não foi autorizada. Consulte o Log para mais detalhes.");
        AbrirLogNFe(ref);
    }
    btnBuscarClick(nullptr);
}

void TfrmNotaFiscalCompleto::btnCancelarNFClick() {
    const std::string status = campo("Status");
    const DecisaoAcao d = DecidirCancelamento(status, cmdPadrao()->GetIsExcluir());
    if (d.tipo == DecisaoAcao::Tipo::Mensagem) {
        mostrarNotaFiscalCompleto(d.mensagem);
        return;
    }
    if (d.tipo == DecisaoAcao::Tipo::Confirmar) {
        if (!confirmadoNotaFiscalCompleto(d.mensagem))
            return;
        TDmRegistroCompleto dm;
        if (dm.ExcluirNotaFiscal(campo("Referencia"))) {
            mostrarNotaFiscalCompleto("Alerta#Nota Fiscal Cancelada");
            btnBuscarClick(nullptr);
        } else {
            mostrarNotaFiscalCompleto("Alerta#Nota Fiscal não pode ser cancelada pois não foi emitida.");
        }
        return;
    }
    if (d.tipo != DecisaoAcao::Tipo::Pedir)
        return;
    bool seguir = true;
    Dataset* t = TabelaPrincipal();
    // The authorisation time; a note without one has no deadline to ask about.
    const auto campoRecebido = t ? t->findField("DHRecbto") : std::nullopt;
    const DateTime recebido = campoRecebido ? campoRecebido->asDateTime() : currentClock().now();
    if (const std::string p = PerguntaPrazoCancelamento(campo("Modelo"), recebido, currentClock().now()); !p.empty())
        seguir = confirmadoNotaFiscalCompleto(p);
    const std::int32_t ref = std::atoi(campo("Registro_Ref").c_str());
    const BoletosRegistro b = boletos(ref);
    if (b.vigente) {
        mostrarNotaFiscalCompleto("Alerta#Nota Fiscal não pode ser cancelada, pois a mesma possui boleto vinculado.");
        seguir = false;
    }
    if (b.cancelamentoPendente) {
        mostrarNotaFiscalCompleto("Alerta#Nota Fiscal não pode ser cancelada, pois existe remessa de cancelamento do boleto não gerada.");
        seguir = false;
    }
    if (!seguir)
        return;
    TfrmCancInutMotivoNF motivo(QStringLiteral("Motivo Cancelamento"), false, this);
    servicosTela().ExecutarModal(&motivo);
    if (const std::string r = RecusaMotivoCancelamento(motivo.Motivo.toStdString()); !r.empty()) {
        mostrarNotaFiscalCompleto(r);
        return;
    }
    if (!motivo.Cancelar)
        return;
    if (DmRegistroFiscal->CancelarNotaFiscalQV(ref, motivo.Motivo.toStdString())) {
        mostrarNotaFiscalCompleto("Alerta#Nota Fiscal Cancelada");
        btnBuscarClick(nullptr);
    } else {
        mostrarNotaFiscalCompleto("Alerta#Erro ao cancelar a Nota Fiscal");
        AbrirLogNFe(ref);
    }
}

void TfrmNotaFiscalCompleto::btnInutilizarNFClick() {
    const DecisaoAcao d = DecidirInutilizacao(campo("Status"), cmdPadrao()->GetIsExcluir());
    if (d.tipo == DecisaoAcao::Tipo::Mensagem) {
        mostrarNotaFiscalCompleto(d.mensagem);
        return;
    }
    if (d.tipo != DecisaoAcao::Tipo::Pedir)
        return;
    TfrmCancInutMotivoNF motivo(QString::fromUtf8("Motivo Inutilização"), false, this);
    servicosTela().ExecutarModal(&motivo);
    if (!motivo.Cancelar)
        return;
    const std::int32_t ref = std::atoi(campo("Registro_Ref").c_str());
    if (DmRegistroFiscal->InutilizarNotaFiscalQV(ref, MotivoInutilizacao(motivo.Motivo.toStdString()))) {
        mostrarNotaFiscalCompleto("Alerta#Nota Fiscal Inutilizada");
        btnBuscarClick(nullptr);
    } else {
        mostrarNotaFiscalCompleto("Alerta#Erro ao inutilizar a Nota Fiscal");
        AbrirLogNFe(ref);
    }
}

void TfrmNotaFiscalCompleto::btnInutilizarNfListaClick() {
    TfrmCancInutMotivoNF motivo(QString::fromUtf8("Inutilização por Faixa"), true, this);
    servicosTela().ExecutarModal(&motivo);
    if (!motivo.Cancelar)
        return;
    if (DmRegistroFiscal->InutilizarNotaFiscalQVLista(motivo.Idi.toInt(), motivo.Idf.toInt(), motivo.Serie.toStdString(),
                                                      motivo.Modelo.toStdString(),
                                                      MotivoInutilizacao(motivo.Motivo.toStdString()))) {
        mostrarNotaFiscalCompleto("Alerta#Nota Fiscal Inutilizada");
        btnBuscarClick(nullptr);
    } else {
        mostrarNotaFiscalCompleto("Alerta#Erro ao inutilizar a Nota Fiscal");
        AbrirLogNFe(0);
    }
}

void TfrmNotaFiscalCompleto::btnLogNFeClick() {
    AbrirLogNFe(std::atoi(campo("Registro_Ref").c_str()));
}

void TfrmNotaFiscalCompleto::btnCartaCorrecaoClick() {
    const DecisaoAcao d = DecidirCartaCorrecao(campo("Status"), campo("Modelo"));
    if (d.tipo == DecisaoAcao::Tipo::Mensagem) {
        mostrarNotaFiscalCompleto(d.mensagem);
        return;
    }
    Dataset* t = TabelaPrincipal();
    const DateTime emissao =
        t && t->findField("DataCadastro") ? t->fieldByName("DataCadastro").asDateTime() : DateTime();
    TFrmCartaCorrecao carta(this);
    carta.Open(qs(campo("Numero")), qs(campo("Empresa_Desc")), std::atoi(campo("Referencia").c_str()),
               qs(emissao.toBrazilianDate()));
}

void TfrmNotaFiscalCompleto::ReenviarEmailNFe() {
    if (DmRegistroFiscal->EnviarEmailNFeQV(std::atoi(campo("Registro_Ref").c_str())))
        mostrarNotaFiscalCompleto("Alerta#E-mail enviado com sucesso");
    else
        mostrarNotaFiscalCompleto("Alerta#E-mail não foi enviado, consulte o log para mais detalhes");
}

void TfrmNotaFiscalCompleto::btnReenviarEmailClick() {
    const DecisaoAcao d = DecidirReenvioEmail(campo("Status"));
    if (d.tipo == DecisaoAcao::Tipo::Mensagem)
        mostrarNotaFiscalCompleto(d.mensagem);
    else if (d.tipo == DecisaoAcao::Tipo::Pedir)
        ReenviarEmailNFe();
}

void TfrmNotaFiscalCompleto::btnEspelhoNFClick() {
    if (std::atoi(campo("Empresa_Ref").c_str()) <= 0) {
        mostrarNotaFiscalCompleto("Alerta#Espelho de Nota Fiscal não pode ser impresso pois não possui empresa");
        return;
    }
    ImprimirEspelhoNF({}, false);
}

void TfrmNotaFiscalCompleto::ImprimirEspelhoNF(const std::string& ArquivoPDF, bool GerarPDF) {
    const std::string registro = campo("Registro_Ref");
    TDmRegistroCompleto dm;
    dm.BuscarItem("codregistro=" + registro);
    dm.Buscar("parcela_ref=" + registro);
    TDmTransportadoraLeitura transportadora(kTransportadora), veiculo(kVeiculo);
    transportadora.Buscar("id=" + std::to_string(std::atoi(campo("Transportadora_Ref").c_str())));
    veiculo.Buscar("id=" + std::to_string(std::atoi(campo("Veiculo_Ref").c_str())));
    Dataset* nf = TabelaPrincipal();
    if (!nf)
        return;
    // A refused report read is told, never the end of the program.
    try {
        TRelatorio relatorio(std::make_unique<TDmRelatorio>());
        relatorio.Espelho(*nf, dm.memTable(TDmRegistroCompleto::SlotItem), dm.memTable(1), transportadora.memTable(1),
                          veiculo.memTable(1), GerarPDF, ArquivoPDF);
    } catch (const std::exception& e) {
        mostrarNotaFiscalCompleto("Erro#Espelho de Nota Fiscal não pôde ser impresso: <S1>", {e.what()});
    }
}

void TfrmNotaFiscalCompleto::btnExportarXMLClick() {
    TfrmExportarXML exportar(this);
    exportar.SetNotaAtual({std::atoi(campo("Referencia").c_str()), std::atoi(campo("Registro_Ref").c_str()),
                           campo("Status"), campo("Chave")});
    servicosTela().ExecutarModal(&exportar);
}

void TfrmNotaFiscalCompleto::lblbtnManifestacaoDestinatarioClick() {
    TfrmManifestacaoDestinatario manifestacao(this);
    manifestacao.Open();
    btnBuscarClick(nullptr);
}

void TfrmNotaFiscalCompleto::btnCheckListClick() {
    TfrmCheckListNfe lista(this);
    lista.Open();
}

} // namespace qv
