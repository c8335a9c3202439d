#pragma once

#include "app/TfrmPadrao.h"
#include "nfce/ConfiguracaoQV.h"
#include "nfce/checkout/FinalizacaoCheckout.h"
#include "nfce/checkout/ImportacaoCheckout.h"
#include "nfce/checkout/StatusContingencia.h"
#include "nfce/checkout/RegrasCheckout.h"
#include "nfce/checkout/VendaCheckout.h"
#include "platform/tef/TefTipos.h"
#include "pos/TefEventosNFCe.h"
#include "pos/TfrmRegistroParcelaConsulta.h"
#include "records/panels/PainelItens.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QKeyEvent;
class QFrame;
class QListWidget;
class QTimer;

namespace Ui {
class TfrmNFCe;
}

namespace qv {

class AtualizadorProdutos;
class FonteComplemento;
class FonteItens;
class FonteParcelas;
class FonteProdutos;
class TfrmRegistroParcelaConsulta;
class TfrmRegistroProduto;
class TQvBalanca;
class TTefNFCe;
namespace tef {
class TQvTEFD;
}
namespace nfce {
class TContingenciaNFCe;
}

// A customer the checkout can identify, with its price table.
struct EmpresaCheckout {
    std::int32_t Referencia = 0;
    std::string Nome;
    std::string CnpjCpf;
    std::int32_t TabelaProduto_Ref = 0;
    std::string Status;
};

// Where the checkout reads and writes; the program gives the back end's,
// tests may give their own.
struct DependenciasCheckout {
    std::shared_ptr<FonteProdutos> produtos;
    std::shared_ptr<AtualizadorProdutos> atualizador;
    std::shared_ptr<FonteItens> itens;
    std::shared_ptr<FonteParcelas> parcelas;
    std::shared_ptr<FonteComplemento> complemento;
    std::shared_ptr<FonteUsuariosLiberacao> usuarios;
    std::function<std::vector<EmpresaCheckout>()> empresas;
    // The own company and the certificate; raises when they cannot be read.
    std::function<void(nfce::TDadosMinhaEmpresa&, nfce::TConfiguracaoNFCe&)> configurar;
    VendaCheckout::Servicos servicos;
    // The logged-in user's reference, for the supervisor release.
    std::function<std::string()> usuarioLogado;
    // The company settings of the item panel; unset: read from the back end.
    std::optional<ConfiguracaoItens> configuracaoItens;
    // The active payment types of the picker.
    std::function<std::vector<TipoDocumentoPicker>()> tiposDocumento;
    // The company of a CPF as typed (none: nullopt), and a consumer
    // registered from the CPF panel (false when refused).
    std::function<std::optional<EmpresaCheckout>(const std::string& cpf)> empresaPorCpf;
    std::function<bool(const std::string& cpf, const std::string& nome)> cadastrarConsumidor;
    // One scale reading in kilograms (0: none) within the time-out; unset:
    // the station's scale.
    std::function<Currency(int timeoutMs)> lerPeso;
    // The TEF component's settings; unset: the station's.
    std::function<tef::TefConfiguracao(const qv::ConfiguracaoNFCe&, const nfce::TDadosMinhaEmpresa&)> configuracaoTef;
    // The NFC-e engine and the receipts, made once the company is read.
    std::function<std::shared_ptr<EmissaoCheckout>(const nfce::TDadosMinhaEmpresa&, const nfce::TConfiguracaoNFCe&)>
        emissao;
    // A fixed observation asked when the station says so.
    std::function<std::optional<std::string>(const std::string& titulo, const std::string& rotulo)> perguntarTexto;
    // The installment rows of an order by its reference (the record query
    // "parcela_ref="); nullopt when the read failed.
    std::function<std::optional<std::vector<ParcelaPedido>>(std::int32_t parcelaRef)> parcelasPedido;
    // A company by its reference, whatever its status; nullopt when none.
    std::function<std::optional<EmpresaCheckout>(std::int32_t referencia)> empresaPorReferencia;
    // The station's offline contingency worker with its results stored,
    // made once the company is read; the checkout starts and stops it.
    std::function<std::shared_ptr<nfce::TContingenciaNFCe>(const nfce::TDadosMinhaEmpresa&,
                                                           const nfce::TConfiguracaoNFCe&)>
        contingencia;
    // The check list's internet check; unset: the connection test's addresses.
    std::function<bool()> internetConectada;

    // Everything through the back end, for the logged-in user.
    static DependenciasCheckout BackEnd();
};

// The keyboard checkout of the point of sale. Its main layout is hosted in
// the point-of-sale main window, which forwards every key release to
// `FormKeyUp`.
class TfrmNFCe : public TfrmPadrao {
    Q_OBJECT
public:
    TfrmNFCe(QWidget* owner, ModoCriacao modo, DependenciasCheckout dependencias);
    TfrmNFCe(QWidget* owner, ModoCriacao modo = ModoCriacao::Create);
    ~TfrmNFCe() override;

    void FormCreate() override;
    bool CarregarConfiguracaoNFCe();
    void ConfigurarQV();
    void Zerar();
    bool RetornarVenda();
    Currency CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) override;

    // Keys: the focused control's own handler first, then the window's.
    // True when the release was taken.
    bool TeclaSolta(QObject* alvo, QKeyEvent* e);
    void FormKeyUp(int tecla, const QString& texto);
    bool edtVendaEditKeyDown(QKeyEvent* e);

    // Cash tab.
    void lblCaixaBotaoClick();
    void MostrarTelaCaixa();
    void AbrirAbaCaixa();
    // Sale actions of the keys.
    void ExecutarAcao(const RespostaTecla& r);
    void AbrirAdm();
    void lbxAdmEnter();
    void AdicionaProdutoNFCe(int Item, bool ForcarConsultaReferencia);
    void AdicionaTextoVenda(const std::string& Texto);
    void AdicionaTipoDocumentoNFCe(bool Sucesso);
    void SelecionarEmpresa();
    void ConfirmarLiberacao();
    void AbortarLiberacao();
    // The function-key cell clicks.
    void CelulaClicada(const QString& tecla);

    // The selling road.
    void TimerBalancaTimer();
    void AbrirConsultaProduto();
    void SolicitarCPF();
    bool edtCPFExit();
    void IdentificarClienteCPF();
    void CadastrarConsumidor();
    void PerguntarIdentificacaoCliente();
    void lblInformarCPFConfirmarClick();
    void lblInformarCPFAbortarClick();
    void lblDescontoAcressimoItemOKClick();
    void lblDescontoAcressimoTotalOkClick();
    void FinalizarVenda();
    bool GravarVenda();
    void ImprimirNFCe(std::int32_t Referencia);
    void lblImprimirDANFEConfirmarClick();
    void lblCancelarNFCeOKClick();
    void CancelarItemSelecionado();
    // Order pads and orders brought into an empty sale.
    void lblComandaOKClick();
    void lblComandaImprimirClick();
    void lblComandaAbortaClick();
    void lblPedidoOKClick();
    void lblPedidoAbortaClick();
    void ImportarPedido(std::int32_t ParcelaRef);
    // The check list.
    void btnCheckListClick();
    // The contingency badge and counters as the worker last reported.
    void AtualizarStatusContingencia();
    nfce::TContingenciaNFCe* Contingencia() const { return FContingenciaNFCe.get(); }
    const StatusContingencia& ContadoresContingencia() const { return statusContingencia_; }
    // The tape's lines as shown.
    std::vector<std::string> Fita() const;
    QTimer* TimerBalanca = nullptr;
    std::string ImprimirDANFETipo;

    VendaCheckout& Venda() { return *venda_; }
    Ui::TfrmNFCe& ui() { return *ui_; }
    TfrmRegistroParcelaConsulta* fParcelaConsulta() const { return fParcelaConsulta_; }
    TfrmRegistroProduto* fRegistroProduto() const { return fRegistroProduto_; }
    // Whether the sale tab is in front.
    bool AbaVenda() const;
    // The panel that has the keys now (after the main window's order).
    bool PainelVisivel(PainelCheckout p) const;
    const std::vector<EmpresaCheckout>& Empresas() const { return empresas_; }

    nfce::TDadosMinhaEmpresa Empresa;
    nfce::TConfiguracaoNFCe ConfiguracaoNFCe;

    // The main window's part: closing, the station settings, the cash tab.
    std::function<void()> aoFecharJanela;
    std::function<void()> aoAbrirConfiguracao;
    std::function<void()> aoAbrirVenda;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void criarPaineis();
    void posicionarPaineis(QWidget* aba);
    void esconderPaineis();
    void mostrarPainel(QFrame* painel, QWidget* foco = nullptr);
    void atualizarTotais();
    void alerta(const std::string& texto);
    TelaCheckout tela() const;
    bool liberar(const std::string& tipo);
    void abrirPainelLiberado(AcaoCheckout acao);
    void preencherEmpresas(const QString& filtro);
    void fita(const std::string& linha);
    void fita(const std::vector<std::string>& linhas);
    void iniciarPerifericos();
    EmissaoCheckout* emissao();
    void badges(QWidget* visivel);
    bool cartao(const TipoDocumentoPicker& tipo, Currency& valor);
    void mostrarTroco();
    void desfazerTef();
    void confirmarTef();
    void selecionarEmpresa(const EmpresaCheckout& e, bool complemento);
    PainelAjuste& ajusteVisivel();
    void criarCheckList();
    void abrirCheckList();
    void iniciarContingencia();
    void pararContingencia();
    // The sale ended offline: the worker is told, and the badge shows it.
    void contingenciaAposEmissao(bool offline);
    void fitaItens();

    std::unique_ptr<Ui::TfrmNFCe> ui_;
    DependenciasCheckout dep_;
    std::shared_ptr<PainelItens> painelItens_;
    std::unique_ptr<VendaCheckout> venda_;
    TfrmRegistroProduto* fRegistroProduto_ = nullptr;
    TfrmRegistroParcelaConsulta* fParcelaConsulta_ = nullptr;
    QListWidget* lbxEmpresas_ = nullptr;
    std::vector<EmpresaCheckout> empresas_;
    std::vector<QFrame*> paineis_;
    PainelAjuste ajusteItem_, ajusteTotal_;
    // The CPF typed belongs to an inactive company: it cannot be used.
    bool cpfInativo_ = false;
    LeituraBalanca balanca_;
    std::unique_ptr<TQvBalanca> balancaDispositivo_;
    TefEventosNFCe tefEventos_;
    std::unique_ptr<tef::TQvTEFD> tefComponente_;
    std::unique_ptr<TTefNFCe> tef_;
    // The card transactions confirmed with the last NFC-e, for its cancellation.
    std::vector<tef::TefResposta> tefUltimaVenda_;
    std::shared_ptr<EmissaoCheckout> emissao_;
    std::shared_ptr<nfce::TContingenciaNFCe> FContingenciaNFCe;
    StatusContingencia statusContingencia_;
};

} // namespace qv
