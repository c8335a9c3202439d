#include "records/editors/TfrmOrcamentoCompleto.h"
#include "records/editors/Ocupado.h"

#include "ui_TfrmOrcamentoCompleto.h"

#include "app/TEsperaProcesso.h"
#include "app/TListView.h"
#include "app/TLoading.h"
#include "app/TfrmPrincipal.h"
#include "data/base/TDmProcesso.h"
#include "data/classes/entidades/TClassEmitirRelatorio.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/local/BaseLocal.h"
#include "data/modules/DmDocumentosComerciais.h"
#include "data/modules/DmRelatorios.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "records/editors/FontesEditor.h"
#include "app/ImpressaoRelatorio.h"
#include "records/editors/PainelEmpresaEditor.h"
#include "records/model/TClassRegistroCompleto.h"
#include "records/money/RateioRegistro.h"
#include "records/money/TotaisRegistro.h"
#include "records/rules/TotaisEditor.h"
#include "records/panels/ConsultaProduto.h"
#include "records/panels/FontesBackEnd.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelItens.h"
#include "records/panels/PainelParcelas.h"
#include "records/panels/ProdutosCacheLocal.h"
#include "records/screens/TextoTela.h"
#include "records/screens/TfrmRegistroComplemento.h"
#include "records/screens/TfrmRegistroParcela.h"
#include "records/screens/TfrmRegistroProduto.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

namespace qv {
namespace {

constexpr const char* kUnidadeOrcamento = "uFrmOrcamentoCompleto";

int alerta(std::string_view mensagem, std::initializer_list<std::string> args = {}) {
    return TExibirMensagem::Exibir(kUnidadeOrcamento, mensagem, args);
}

std::string campoTexto(Dataset* t, const char* campo) {
    if (!t || !t->isActive() || t->isEmpty())
        return {};
    auto f = t->findField(campo);
    return f ? text::trim(f->asString()) : std::string();
}
std::int32_t campoInteiro(Dataset* t, const char* campo) {
    if (!t || !t->isActive() || t->isEmpty())
        return 0;
    auto f = t->findField(campo);
    return f ? f->asInteger() : 0;
}
Currency campoDinheiro(Dataset* t, const char* campo) {
    if (!t || !t->isActive() || t->isEmpty())
        return {};
    auto f = t->findField(campo);
    return f ? f->asCurrency() : Currency();
}

TfrmPrincipal* principalDe(const QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* principal = qobject_cast<TfrmPrincipal*>(p))
            return principal;
    return nullptr;
}

} // namespace

TfrmOrcamentoCompleto::TfrmOrcamentoCompleto(QWidget* owner, ModoCriacao modo)
    : TfrmGridPadrao(owner, modo), ui(std::make_unique<Ui::TfrmOrcamentoCompleto>()),
      DmOrcamentoCompleto(std::make_unique<TDmOrcamentoCompleto>()) {
    setWindowTitle(QString::fromUtf8("Orçamento"));
    montarTela();
    disconnect(btnInserir, &QPushButton::clicked, this, nullptr);
    connect(btnInserir, &QPushButton::clicked, this, [this] { btnInserirClick(btnInserir); });
    disconnect(btnGravar, &QPushButton::clicked, this, nullptr);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(btnGravar); });
    impressao_ = new ImpressaoRelatorio(this, btnImprimir, [this](bool h) { HabilitarListagem(h); });
}

TfrmOrcamentoCompleto::~TfrmOrcamentoCompleto() {
    SoltarModulo();
}

void TfrmOrcamentoCompleto::montarTela() {
    auto* desenho = new QWidget(rtgEdicao);
    ui->setupUi(desenho);
    while (ui->tbcPaginas->count() > 0) {
        QWidget* pagina = ui->tbcPaginas->widget(0);
        const QString titulo = ui->tbcPaginas->tabText(0);
        ui->tbcPaginas->removeTab(0);
        tbcDados->addTab(pagina, titulo);
    }
    ui->lytEdicaoRegistro->replaceWidget(ui->tbcPaginas, tbcDados);
    ui->tbcPaginas->hide();
    tbcDados->tabBar()->hide();
    tbcDados->setDocumentMode(true);
    if (auto* l = qobject_cast<QBoxLayout*>(rtgEdicao->layout()))
        l->insertWidget(0, desenho, 1);
    ui->rtgLateralAvancar->installEventFilter(this);
    ui->lblLateralAvancar->installEventFilter(this);

    // "Imprimir Orçamento" in the command row.
    btnImprimir = new QPushButton(pnlComandos);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setMinimumSize(150, 40);
    btnImprimir->setStyleSheet(QStringLiteral("QPushButton { background: #8E44AD; border: none; border-radius: 5px; }"
                                              "QPushButton:disabled { background: #BDC3C7; }"));
    auto* li = new QHBoxLayout(btnImprimir);
    li->setContentsMargins(8, 0, 8, 0);
    lblbtnImprimir = new QLabel(QString::fromUtf8("Imprimir Orçamento"), btnImprimir);
    lblbtnImprimir->setObjectName(QStringLiteral("lblbtnImprimir"));
    lblbtnImprimir->setStyleSheet(QStringLiteral("color: white;"));
    lblbtnImprimir->setAlignment(Qt::AlignCenter);
    lblbtnImprimir->setAttribute(Qt::WA_TransparentForMouseEvents);
    li->addWidget(lblbtnImprimir);
    if (auto* l = qobject_cast<QBoxLayout*>(pnlComandos->layout()))
        l->insertWidget(l->count() - 1, btnImprimir);
    btnImprimir->setProperty("Tag", 0);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

void TfrmOrcamentoCompleto::FormCreate() {
    ui->Rectangle3->hide();
    PermissaoAcesso(QStringLiteral("Orcamento"), tbcDados, 107, 1,
                    QStringLiteral("Orcamento/excluido=false&resumido=S&"), true, true, true, true);
    TfrmGridPadrao::FormCreate();
    ExibirTitulo(QString::fromUtf8("Orçamento"));
    AtivarPaginacao(50);
    SetDmEntidade(DmOrcamentoCompleto.get());
    CarregarCbxFiltros(QStringLiteral("Orcamento"), false);

    fEmpresa = CriarPainelEmpresa(this);
    ui->lyt_tbiEmpresa->addWidget(fEmpresa->Layout());
    fEmpresa->Lista()->installEventFilter(this);
    const auto c = config();
    auto consulta = std::make_shared<ConsultaProduto>(
        std::make_shared<ProdutosCacheLocal>(BaseLocal::Arquivo(c->RefCliente)),
        std::make_shared<AtualizadorProdutosBackEnd>());
    painelItens_ = std::make_shared<PainelItens>(PoliticaItens::Orcamento, consulta,
                                                 std::make_shared<FonteItensOrcamentoBackEnd>(),
                                                 ConfiguracaoItensEmpresa());
    painelParcelas_ = std::make_shared<PainelParcelas>(PoliticaParcelas::Orcamento,
                                                       std::make_shared<FonteParcelasOrcamentoBackEnd>());
    painelComplemento_ = std::make_shared<PainelComplemento>(std::make_shared<FonteComplementoBackEnd>());
    totais_ = LigarPaineis(this, *painelItens_, *painelParcelas_, *painelComplemento_,
                           std::atoi(c->RefUsuario.c_str()));
    fOrcamentoProduto = new TfrmOrcamentoProduto(painelItens_, ui->tbiProduto);
    ui->lyt_tbiProduto->addWidget(fOrcamentoProduto);
    fOrcamentoParcela = new TfrmOrcamentoParcela(painelParcelas_, ui->tbiParcela);
    ui->lyt_tbiParcela->addWidget(fOrcamentoParcela);
    fRegistroComplemento = new TfrmRegistroComplemento(painelComplemento_, ui->tbiComplemento);
    ui->lyt_tbiComplemento->addWidget(fRegistroComplemento);

    painelParcelas_->FuncaoSucessoDmTipoDocumento(LerTiposDocumento(true));
    CarregarListasComplemento(*painelComplemento_);
}

// ---- list ----

void TfrmOrcamentoCompleto::ItemListagemPreenchido(TListView*, TListViewItem* item, const QString& NomeLvw) {
    if (NomeLvw != QLatin1String("lvwListagem") || item == nullptr)
        return;
    const QString objValor = RetornarCampoGrid(QStringLiteral("ValorTotal"), NomeLvw);
    const QString objExecutado = RetornarCampoGrid(QStringLiteral("Executado"), NomeLvw);
    const QString objTipo = RetornarCampoGrid(QStringLiteral("TipoOrcamento"), NomeLvw);
    const bool debito = !objTipo.isEmpty() && item->Textos.value(objTipo).toString().trimmed() == QLatin1String("D");
    if (!objValor.isEmpty())
        item->Textos.insert(objValor + QStringLiteral("#cor"), debito ? QStringLiteral("#FF0000") : QStringLiteral("#008000"));
    if (!objExecutado.isEmpty())
        item->Textos.insert(objExecutado + QStringLiteral("#tamanho"),
                            item->Textos.value(objExecutado).toString().trimmed() == QLatin1String("Sim") ? 20 : 10);
}

QString TfrmOrcamentoCompleto::CampoConsultaServidor(const QString& f, const QString& tipo) {
    return qs(CampoConsultaServidorOrcamento(ss(f), ss(tipo)));
}

int TfrmOrcamentoCompleto::progressoPrincipal() const {
    TfrmPrincipal* p = principalDe(this);
    return p ? p->IsThreadEmAndamento() : 0;
}

// ---- commands ----

void TfrmOrcamentoCompleto::btnInserirClick(QObject* Sender) {
    if (const int p = progressoPrincipal(); p > 0) {
        alerta("Alerta#Processo de atualização em andamento. Aguarde termino para acessar esta função. Evolução <S1>%",
               {std::to_string(p)});
        return;
    }
    TfrmGridPadrao::btnInserirClick(Sender);
}

void TfrmOrcamentoCompleto::btnAlterarClick(QObject* Sender) {
    if (const int p = progressoPrincipal(); p > 0) {
        alerta("Alerta#Processo de atualização em andamento. Aguarde termino para acessar esta função. Evolução <S1>%",
               {std::to_string(p)});
        return;
    }
    TfrmGridPadrao::btnAlterarClick(Sender);
    if (!isEmEdicao)
        return;
    if (campoTexto(TabelaPrincipal(), "ModeloOrcamento") == "PD") {
        mudarPagina(ui->tbiProduto, QStringLiteral("Avançar"));
        setisPerdaProduto(true);
    } else {
        setisPerdaProduto(false);
    }
}

void TfrmOrcamentoCompleto::btnVisualizaClick(QObject* Sender) {
    TfrmGridPadrao::btnVisualizaClick(Sender);
    if (!rtgEdicao->isVisible())
        return;
    if (campoTexto(TabelaPrincipal(), "ModeloOrcamento") == "PD") {
        mudarPagina(ui->tbiProduto, QStringLiteral("Avançar"));
        setisPerdaProduto(true);
    } else {
        setisPerdaProduto(false);
    }
}

bool TfrmOrcamentoCompleto::DepoisCancelar() {
    TfrmGridPadrao::DepoisCancelar();
    return true;
}

// ---- wizard ----

std::string TfrmOrcamentoCompleto::PaginaAtual() const {
    return tbcDados->currentWidget() ? tbcDados->currentWidget()->objectName().toStdString() : std::string();
}

void TfrmOrcamentoCompleto::regraVendedor(const EmpresaEscolhida& e) {
    auto* cbx = fRegistroComplemento->findChild<QComboBox*>(QStringLiteral("cbxVendedor"));
    if (e.Vendedor_Ref < 1) {
        if (cbx)
            cbx->setEnabled(!painelComplemento_->Visualizar());
        return;
    }
    painelComplemento_->SetVendedorRef(e.Vendedor_Ref);
    if (cbx)
        cbx->setEnabled(false);
}

void TfrmOrcamentoCompleto::lblLateralAvancarClick() {
    if (getisPerdaProduto())
        return;
    const auto empresa = fEmpresa->Atual();
    if (btnGravar->isEnabled() && empresa) {
        Dataset* t = TabelaPrincipal();
        if (t && t->isActive() && t->state() == DatasetState::Browse && !t->isEmpty())
            t->edit();
        if (t && t->isActive())
            if (auto f = t->findField("Empresa_Ref"))
                f->setInteger(empresa->referencia);
    }
    if (empresa) {
        const bool mudou = painelComplemento_->SetTabelaProdutoRef(empresa->TabelaProduto_Ref);
        painelItens_->SetTabelaProdutoRef(empresa->TabelaProduto_Ref, mudou);
        painelComplemento_->SetEmpresaRef(empresa->referencia);
        regraVendedor(*empresa);
    }
    QWidget* atual = tbcDados->currentWidget();
    if (paginaItens_) {
        if (atual == ui->tbiEmpresa)
            MudarParaProduto();
        else if (atual == ui->tbiProduto)
            MudarParaParcela();
        else if (atual == ui->tbiParcela)
            MudarParaComplemento();
        else
            MudarParaEmpresa();
    } else {
        if (atual == ui->tbiEmpresa)
            MudarParaComplemento();
        else if (atual == ui->tbiComplemento)
            MudarParaParcela();
        else
            MudarParaEmpresa();
    }
}

void TfrmOrcamentoCompleto::mudarPagina(QWidget* pagina, const QString& caption) {
    tbcDados->setCurrentWidget(pagina);
    ui->lblLateralAvancar->setText(caption);
}

void TfrmOrcamentoCompleto::MudarParaEmpresa() {
    mudarPagina(ui->tbiEmpresa, QStringLiteral("Avançar"));
    fEmpresa->Lista()->setFocus();
}

void TfrmOrcamentoCompleto::MudarParaProduto() {
    if (!paginaItens_)
        return MudarParaParcela();
    const auto empresa = fEmpresa->Atual();
    painelItens_->BuscarTabelaProduto(empresa ? empresa->TabelaProduto_Ref : 0, false);
    mudarPagina(ui->tbiProduto, QStringLiteral("Avançar"));
    if (auto* e = fOrcamentoProduto->findChild<QLineEdit*>(QStringLiteral("edtProduto")))
        e->setFocus();
}

void TfrmOrcamentoCompleto::MudarParaParcela() {
    mudarPagina(ui->tbiParcela, QStringLiteral("Avançar"));
    if (!painelItens_->Linhas().empty() && !painelItens_->LinhaAtual().Vazia())
        painelItens_->AdicionarLinhaProduto();
    if (auto* c = fOrcamentoParcela->findChild<QComboBox*>(QStringLiteral("cbxTipoDocumentoDescrIcao")))
        c->setFocus();
}

void TfrmOrcamentoCompleto::MudarParaComplemento() {
    if (const auto empresa = fEmpresa->Atual()) {
        painelComplemento_->SetEmpresaRef(empresa->referencia);
        regraVendedor(*empresa);
    }
    mudarPagina(ui->tbiComplemento, QStringLiteral("Retornar"));
    auto* descricao = fRegistroComplemento->findChild<QLineEdit*>(QStringLiteral("edtDescricao"));
    if (descricao && descricao->isEnabled())
        descricao->setFocus();
    else if (auto* c = fRegistroComplemento->findChild<QComboBox*>(QStringLiteral("cbxVendedor")))
        c->setFocus();
}

void TfrmOrcamentoCompleto::keyReleaseEvent(QKeyEvent* e) {
    TfrmGridPadrao::keyReleaseEvent(e);
    if (e->key() == Qt::Key_F2 && rtgEdicao->isVisible())
        lblLateralAvancarClick();
}

bool TfrmOrcamentoCompleto::eventFilter(QObject* alvo, QEvent* e) {
    if ((alvo == ui->rtgLateralAvancar || alvo == ui->lblLateralAvancar) && e->type() == QEvent::MouseButtonRelease) {
        lblLateralAvancarClick();
        return true;
    }
    if (fEmpresa && alvo == fEmpresa->Lista() && e->type() == QEvent::KeyRelease) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_F2) {
            try {
                lblLateralAvancarClick();
            } catch (const std::exception&) {
            }
            return true;
        }
    }
    return TfrmGridPadrao::eventFilter(alvo, e);
}

// ---- opening ----

void TfrmOrcamentoCompleto::AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar) {
    ui->lblLateralAvancar->setText(QStringLiteral("Avançar"));
    if (Inserir && !Visualizar) {
        VerificarComunicacao();
        setisPerdaProduto(false);
        painelItens_->TipoRegistro = "C";
        painelItens_->ModeloRegistro = "IT";
        painelParcelas_->TipoRegistro = "C";
        painelParcelas_->ModeloRegistro = "IT";
        paginaItens_ = true;
        tbcDados->setTabVisible(tbcDados->indexOf(ui->tbiProduto), true);
        if (auto* edt = fRegistroComplemento->findChild<QLineEdit*>(QStringLiteral("edtValor")))
            edt->setEnabled(!paginaItens_);
    }
    if (Inserir) {
        MudarParaEmpresa();
        painelParcelas_->SetOrigem("Desktop");
    }
    fEmpresa->Zerar();
    painelItens_->Zerar();
    painelParcelas_->Zerar();
    painelComplemento_->Zerar();
    painelComplemento_->SetBancoContaVisiveis(false);
    fEmpresa->SetVisualizar(Visualizar);
    painelItens_->SetVisualizar(Visualizar);
    painelParcelas_->SetVisualizar(Visualizar);
    painelComplemento_->SetVisualizar(Visualizar);
    if (Inserir) {
        painelParcelas_->SetOrigem("Desktop");
        painelComplemento_->SetDataEmissao(currentClock().now());
    }
    totais_->Esquecer();
    CalculoValorTotal(false, false, true);
    if (Alterar || Visualizar) {
        Dataset* t = TabelaPrincipal();
        std::int32_t ref = campoInteiro(t, "Parcela_Ref");
        if (ref == 0)
            ref = campoInteiro(t, "referencia");
        if (ref > 0) {
            painelItens_->Carregar(ref, false);
            paginaItens_ = painelItens_->AchouProduto();
            tbcDados->setTabVisible(tbcDados->indexOf(ui->tbiProduto), paginaItens_);
            const std::int32_t tabela = campoInteiro(t, "TabelaProduto_Ref");
            painelItens_->SetTabelaProdutoRef(tabela, false);
            painelComplemento_->SetTabelaProdutoRef(tabela);
            const std::int32_t empresa = painelParcelas_->Carregar(ref);
            if (empresa > 0)
                fEmpresa->Carregar(empresa);
            painelItens_->TipoRegistro = painelParcelas_->TipoRegistro;
            painelItens_->ModeloRegistro = painelParcelas_->ModeloRegistro;
            totais_->Esquecer();
            CalculoValorTotal(false, false, false);
            MudarParaEmpresa();
            if (auto* edt = fRegistroComplemento->findChild<QLineEdit*>(QStringLiteral("edtValor")))
                edt->setEnabled(!paginaItens_ && !Visualizar);
        }
    }
    fOrcamentoProduto->atualizarTela();
    fOrcamentoParcela->atualizarTela();
    fRegistroComplemento->atualizarTela();
}

// ---- rules ----

LinhaOrcamentoRegras TfrmOrcamentoCompleto::linhaAtual() const {
    Dataset* t = TabelaPrincipal();
    LinhaOrcamentoRegras l;
    l.Referencia = campoInteiro(t, "referencia");
    l.Parcela_Ref = campoInteiro(t, "Parcela_Ref");
    l.Executado = campoTexto(t, "Executado");
    l.Valor = campoDinheiro(t, "Valor");
    l.TipoOrcamento = campoTexto(t, "TipoOrcamento");
    l.ModeloOrcamento = campoTexto(t, "ModeloOrcamento");
    l.NumeroParcela = campoInteiro(t, "NumeroParcela");
    return l;
}

QString TfrmOrcamentoCompleto::ValidarAlteracao(bool isAlteracao, bool isExclusao) {
    if (const QString base = TfrmGridPadrao::ValidarAlteracao(isAlteracao, isExclusao); !base.isEmpty())
        return base;
    return qs(ValidarAlteracaoOrcamento(linhaAtual(), isAlteracao));
}

bool TfrmOrcamentoCompleto::ExcluirRegistro() {
    TfrmGridPadrao::ExcluirRegistro();
    const LinhaOrcamentoRegras l = linhaAtual();
    if (const std::string msg = ValidarExclusaoOrcamento(l); !msg.empty()) {
        alerta(msg);
        return false;
    }
    const bool ok = DmOrcamentoCompleto->Excluir(std::to_string(l.Parcela_Ref > 0 ? l.Parcela_Ref : l.Referencia));
    btnBuscarClick(nullptr);
    return ok;
}

QString TfrmOrcamentoCompleto::ValidarGravacao() {
    return qs(ValidarGravacaoOrcamento(TotalExibido(), SubTotalExibido()));
}

// ---- totals and saving ----

Currency TfrmOrcamentoCompleto::CalculoValorTotal(bool SomenteValores, bool IsReorganizar,
                                                  bool IsReorganizarAlterarValor) {
    if (!totais_)
        return {};
    ui->lblLateralReferencia->setText(QStringLiteral("Ref.Pedido : ") +
                                      QString::number(painelParcelas_->RetornoParcelaRef()));
    ui->lblLateralData->setText(QString::fromUtf8("Data Emissão : ") +
                                dataTexto(painelComplemento_->RetornoDataEmissao()));
    ui->lblLateralVendedor->setText(QStringLiteral("   Vendedor : ") + qs(painelComplemento_->Vendedores().Texto()));
    totais_->paginaItens = paginaItens_;
    const ResultadoTotais r = totais_->Calcular(SomenteValores, IsReorganizar, IsReorganizarAlterarValor);
    const ComposicaoTotal& c = r.composicao;
    ui->Label6->setText(dinheiro(c.valorProdutos));
    ui->Label7->setText(dinheiro(c.desconto));
    ui->Label11->setText(dinheiro(c.juros));
    ui->Label9->setText(dinheiro(c.frete + c.despesa));
    ui->Label25->setText(dinheiro(Currency()));
    if (r.mudou)
        ui->Label8->setText(dinheiro(totais_->TotalExibido()));
    if (fOrcamentoParcela)
        fOrcamentoParcela->atualizarTela();
    return totais_->TotalExibido();
}

Currency TfrmOrcamentoCompleto::TotalExibido() const { return totais_ ? totais_->TotalExibido() : Currency(); }
Currency TfrmOrcamentoCompleto::SubTotalExibido() const { return totais_ ? totais_->SubTotalExibido() : Currency(); }

void TfrmOrcamentoCompleto::btnGravarClick(QObject* Sender) {
    // The wizard's company step, without leaving the page.
    if (const auto empresa = fEmpresa->Atual()) {
        Dataset* t = TabelaPrincipal();
        if (t && t->isActive() && t->state() == DatasetState::Browse && !t->isEmpty())
            t->edit();
        if (t && t->isActive() && t->state() != DatasetState::Browse)
            if (auto f = t->findField("Empresa_Ref"))
                f->setInteger(empresa->referencia);
        painelComplemento_->SetEmpresaRef(empresa->referencia);
    }
    gravado_ = 0;
    TfrmGridPadrao::btnGravarClick(Sender);
    if (gravado_ > 0 && !rtgEdicao->isVisible()) {
        btnBuscarClick(nullptr);
        Dataset* t = TabelaPrincipal();
        if (t && t->isActive()) {
            int i = 0;
            for (t->first(); !t->eof(); t->next(), ++i)
                if (campoInteiro(t, "referencia") == gravado_ || campoInteiro(t, "Parcela_Ref") == gravado_) {
                    lvwListagem->setItemIndex(i);
                    break;
                }
        }
    }
}

bool TfrmOrcamentoCompleto::GravarInclusao() {
    TfrmGridPadrao::GravarInclusao();
    return gravar();
}

bool TfrmOrcamentoCompleto::GravarAlteracao() {
    TfrmGridPadrao::GravarAlteracao();
    return gravar();
}

bool TfrmOrcamentoCompleto::gravar() {
    const auto empresa = fEmpresa->Atual();
    auto registro = MontarRegistroCompleto(*painelItens_, *painelParcelas_, empresa ? empresa->referencia : 0);
    if (registro->ListaRegistro.empty()) {
        alerta("Alerta#Orçamento sem parcelas. Informe ao menos uma parcela antes de gravar.");
        return false;
    }
    const SobraRateio sobra = RatearDescontoFreteDespesa(*registro);
    if (!sobra.vazia() && !registro->ListaRegistroItem.empty()) {
        alerta("Alerta#O desconto do orçamento é maior do que os itens podem receber. Reduza o desconto para gravar.");
        return false;
    }
    if (painelParcelas_->RetornoReferencia() == 0) {
        const std::int32_t local = DmOrcamentoCompleto->RetornarReferenciaLocal();
        registro->ReferenciaLocal = local;
        registro->ReferenciaLogin = config()->ReferenciaLogin;
        for (auto& p : registro->ListaRegistro) {
            p->ReferenciaLocal = local;
            p->ReferenciaLogin = config()->ReferenciaLogin;
        }
    }
    if (!painelParcelas_->Gravar(*registro))
        return false;
    gravado_ = painelParcelas_->RetornoReferencia();
    if (Dataset* t = TabelaPrincipal(); t && t->state() == DatasetState::Insert)
        if (auto f = t->findField("referencia"))
            f->setInteger(gravado_);
    return true;
}

// ---- printing ----


void TfrmOrcamentoCompleto::btnImprimirClick() {
    Ocupado ocupado(btnImprimir);
    if (!ocupado.livre() || impressao_->Imprimindo())
        return;
    PosicionaTabelaPrincipal();
    const LinhaOrcamentoRegras l = linhaAtual();
    if (l.Referencia <= 0)
        return;
    if (const std::string msg = ValidarImpressaoOrcamento(l); !msg.empty()) {
        alerta(msg);
        return;
    }
    // Only the row's own number goes into the condition.
    impressao_->Imprimir(RelatorioOrcamento(config()->TipoImpressaoOrcamento), "Orcamento",
                         "O.Referencia = " + std::to_string(l.Referencia), QStringLiteral("Gerando Orcamento..."));
}

bool TfrmOrcamentoCompleto::Imprimindo() const { return impressao_->Imprimindo(); }
TEsperaProcesso& TfrmOrcamentoCompleto::EsperaImpressao() { return impressao_->Espera(); }

} // namespace qv
