#pragma once

#include "app/TfrmPadrao.h"
#include "nfce/ConfiguracaoQV.h"
#include "nfce/checkout/VendaCheckout.h"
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

// A customer the checkout can identify, with its price table.
struct EmpresaCheckout {
    std::int32_t Referencia = 0;
    std::string Nome;
    std::string CnpjCpf;
    std::int32_t TabelaProduto_Ref = 0;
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

    std::unique_ptr<Ui::TfrmNFCe> ui_;
    DependenciasCheckout dep_;
    std::shared_ptr<PainelItens> painelItens_;
    std::unique_ptr<VendaCheckout> venda_;
    TfrmRegistroProduto* fRegistroProduto_ = nullptr;
    TfrmRegistroParcelaConsulta* fParcelaConsulta_ = nullptr;
    QListWidget* lbxEmpresas_ = nullptr;
    std::vector<EmpresaCheckout> empresas_;
    std::vector<QFrame*> paineis_;
};

} // namespace qv
