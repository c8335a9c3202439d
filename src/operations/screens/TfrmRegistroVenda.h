#pragma once

#include "app/TfrmPadrao.h"
#include "operations/GestorVendas.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class QWidget;

namespace qv {

class ImpressaoRelatorio;
class TDmEmpresaEndereco;
class TDmIntegracao;
class TDmIntegracaoExterno;
class TDmRegistroCompleto;
class TDmRegistroVendas;

// "Gestor de Vendas": the orders of the sales platforms (IFOOD, TRAY) as the
// back end's integration service keeps them, a status block per platform
// polled every 10 s, and the order's phases, payment, detail, log, alerts
// and cancellation. Every server call runs in the background, one after the
// other in the order the screen needs them, so a slow platform never holds
// the window.
class TfrmRegistroVenda : public TfrmPadrao {
    Q_OBJECT
public:
    TfrmRegistroVenda(QWidget* owner, ModoCriacao modo);
    ~TfrmRegistroVenda() override;

    void FormCreate() override;

    // The polling tick (also run once at creation).
    void TimerIntegracaoTimer();
    void AtualizarVendas();
    void lvwVendasItemClick();
    void SetarFasePedido(int fase);
    void lblbtnOpcoesEnviarClick();
    void lblbtnComandoFaseFinalizarClick();
    void lblbtnFinalizarOKClick();
    void lblComandoDetalheVendaSombraClick();
    void lblComandoDetalheVendaImprimirClick();
    void lblbtnComandoLogVendaClick();
    void lblbtnComandoCancelamentoClick();
    void lblbtnCancelamentoOKClick();
    void lblbtnAlertaRetornoClick(bool negar);
    void AtivarIntegracao(const QString& nomeBotao);
    void ExibirInformacao(const QString& nomeBotao, int botao);

    // State the tests read.
    const std::vector<vendas::TStatusIntegracao>& Blocos() const { return ListaStatusIntegracao; }
    const std::vector<vendas::ItemVenda>& Itens() const { return itens_; }
    const vendas::ListaAlertas& Alertas() const { return ListaAlerta; }
    int Recargas() const { return recargas_; }
    bool Ocupado() const { return ocupado_ > 0; }
    // Pause between a post-login order query and the status read.
    int esperaStatusMs = 5000;

    QWidget* rtgComando = nullptr;
    std::array<QPushButton*, 5> btnComandoFaseVendaFases{};
    QPushButton* btnComandoFaseFinalizar = nullptr;
    QLabel* lblbtnComandoAtualizarVendas = nullptr;
    QPushButton* btnComandoCancelamento = nullptr;
    QPushButton* btnComandoLogVenda = nullptr;
    QListWidget* lvwVendas = nullptr;
    QTabWidget* tbcIntegracao = nullptr;
    QWidget* tbiDetalheVenda = nullptr;
    QWidget* tbiIntegracao = nullptr;
    QWidget* rtgStatusIntegracoes = nullptr;
    QPushButton* btnComandoDetalheVendaSombra = nullptr;
    QLabel* lblCliente = nullptr;
    QLabel* lblClienteRef = nullptr;
    QLabel* lblEndereco = nullptr;
    QLabel* lblCep = nullptr;
    QLabel* lblContato = nullptr;
    QLabel* lblObs = nullptr;
    QLabel* lblSubTotal = nullptr;
    QLabel* lblFrete = nullptr;
    QLabel* lblDespesa = nullptr;
    QLabel* lblTotalPedido = nullptr;
    QListWidget* lvwComandoDetalheVendaItens = nullptr;
    QListWidget* lvwFormaPagamento = nullptr;
    QListWidget* lvwCupons = nullptr;
    QPushButton* btnComandoDetalheVendaImprimir = nullptr;
    ImpressaoRelatorio* Impressao = nullptr;
    // Overlay panels.
    QFrame* rtgLog = nullptr;
    QListWidget* lvwLog = nullptr;
    QFrame* rtgApresentaMensagem = nullptr;
    QLabel* lblApresentaMensagem = nullptr;
    QListWidget* lvwApresentaMensagem = nullptr;
    QFrame* rtgAlerta = nullptr;
    QLabel* lblAlertaTitulo = nullptr;
    QLabel* lblalerta = nullptr;
    QLabel* lblAlertaDocumento = nullptr;
    QPushButton* btnAlertaRetorno = nullptr;
    QPushButton* btnAlertaRetorno2 = nullptr;
    QFrame* rtgCancelamento = nullptr;
    QListWidget* lvwCancelamento = nullptr;
    QFrame* rtgFinalizar = nullptr;
    QListWidget* lvwFinalizar = nullptr;
    QFrame* rtgOpcoes = nullptr;
    QListWidget* lvwOpcoes = nullptr;

private:
    struct Bloco; // widgets of one status block
    void HabilitarTela(bool sim);
    void ExibirAba(bool detalhe);
    void CarregarTiposDocumento();
    void CriarStatusIntegracoes();
    void CriarBloco(const std::string& plataforma, const std::string& ref);
    void MostrarBloco(std::size_t i);
    void PreencherListaVendas();
    void AtualizarComandos();
    bool SincronizarTabelaVenda();
    void ExibirAlerta();
    void ResponderAlerta(vendas::TStatusIntegracao& b, const vendas::TAlerta& a, bool negar);
    void AtualizarStatusIntegracao(std::size_t bloco, std::function<void()> depois);
    void ConsultarIntegracoes(std::size_t desde, std::function<void()> fim);
    void PreencherDetalheVenda();
    int IndiceBloco(const QString& nomeBotao) const;
    const vendas::LinhaVenda* LinhaSelecionada() const;
    void carregando(const QString& texto);
    void pronto();
    std::vector<vendas::LinhaVenda> lerLinhas();

    std::unique_ptr<TDmRegistroVendas> DmRegistroVendas;
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto;
    std::unique_ptr<TDmEmpresaEndereco> DmEmpresaEndereco;
    std::unique_ptr<TDmIntegracao> DmIntegracao;
    std::vector<std::unique_ptr<TDmIntegracaoExterno>> modulos_; // one per block
    std::vector<vendas::TStatusIntegracao> ListaStatusIntegracao;
    std::vector<std::unique_ptr<Bloco>> blocos_;
    int FStatusIntegracao = -1;
    int FSetarPedido = -1;
    vendas::ListaAlertas ListaAlerta;
    bool FHabilitaTelaAposVenda = true;
    std::vector<vendas::LinhaVenda> linhas_;
    std::vector<vendas::ItemVenda> itens_;
    QTimer* TimerIntegracao = nullptr;
    bool consultando_ = false;
    int recargas_ = 0;
    int ocupado_ = 0;
};

} // namespace qv
