#pragma once

#include <functional>

#include "registrations/TfrmCadastro.h"

#include <QPointer>

namespace Ui {
class TfrmEmpresa;
}

namespace qv {

class RotinasEndereco;
class TDmEmpresa;
class TDmEmpresaEndereco;
class TDmFreteValor;
class TDmTipoCliente;
class TfrmCarrinho;
class TListView;

// Customers and suppliers with their fiscal data, commercial links and
// addresses. Also the party panel other screens host (its lytPrincipal in a
// tab of theirs) or open as a lookup, reading its current row.
class TfrmEmpresa : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmEmpresa(QWidget* owner, ModoCriacao modo);
    ~TfrmEmpresa() override;

    void FormCreate() override;
    void VincularTabelas() override;
    void ConfigurarModoEdicao(bool SomenteVisualizar) override;
    QString ValidarAlteracao(bool, bool) override { return {}; }
    QString ValidarGravacao() override;
    void ItemListagemPreenchido(TListView* lvw, TListViewItem* item, const QString& NomeLvw) override;

    Ui::TfrmEmpresa& Controles() const { return *ui; }
    TDmEmpresaEndereco& ModuloEnderecos() const { return *DmEmpresaEndereco; }
    RotinasEndereco& Endereco() const { return *endereco_; }
    // The controls the HV edition does not show.
    void AplicarEdicao(const std::string& edicao);

    // Entry points of the hosts.
    void Zerar();
    void SetVisualizar(bool Visualizar);

    void CarregarEnderecos();
    void PreencherTipoCliente();
    void ValidarCep(const QString& cep, bool Preencher);
    void btnInserirEndClick();
    void btnExcluirEndClick();
    void edtEnderecoCepExit();
    void SearchEditButton1Click(); // the city picker
    void SearchEditButton3Click(); // the CNPJ lookup
    void btnMovimentacaoEmpresaClick();
    void btnImportarPlanilhaClick();
    // The party spreadsheet screen lives above the registrations; the
    // program sets how it opens (modal), and the list is searched again after.
    static inline std::function<void(QWidget*)> AbrirImportacaoPlanilha;
    void btnCarrinhoClick();
    void cbxInscEstadualChange();

    bool PermitirEmpresaSemRestricao = false;
    bool PermitirEmpresaDuplicada = false;
    TListView* lvwEmpresaEndereco = nullptr;
    QPushButton* btnMovimentacaoEmpresa = nullptr;
    QPushButton* btnImportarPlanilha = nullptr;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;
    QString OrdemPadrao(const QString& filtroServidor) const override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool Excluir(const std::string& referencia) override;

private:
    bool gravar(bool inclusao);
    Dataset& enderecos() const;
    void posicionarEnderecoNoEditor();
    void guardarSimples();
    // Runs `acao` unless the button's previous click is still running.
    void semReentrada(QObject* botao, const std::function<void()>& acao);

    std::unique_ptr<Ui::TfrmEmpresa> ui;
    std::unique_ptr<TDmEmpresaEndereco> DmEmpresaEndereco;
    std::unique_ptr<TDmTipoCliente> DmTipoCliente;
    std::unique_ptr<TDmFreteValor> DmFreteTipo;
    std::unique_ptr<RotinasEndereco> endereco_;
    QPointer<TfrmCarrinho> frmCarrinho;
    bool atualizandoEndereco_ = false;
};

} // namespace qv
