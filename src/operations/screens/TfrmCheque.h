#pragma once

#include "registrations/TfrmCadastro.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QStackedWidget;

namespace qv {

class TDmCheque;

// "Cadastro Cheque": post-dated cheques of the parties; a batch of one
// party's cheques is entered at once, single cheques are altered, and the
// selected one is executed (cleared) or recovered.
class TfrmCheque : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmCheque(QWidget* owner, ModoCriacao modo);
    ~TfrmCheque() override;

    void ConfigurarModoEdicao(bool SomenteVisualizar) override;
    void VincularTabelas() override;
    void AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar) override;
    QString ValidarGravacao() override;
    QString ValidarAlteracao(bool isAlteracao, bool isExclusao) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) override;
    void ItemListagemSelecionado(TListView* lvw, TListViewItem* item, const QString& NomeLvw) override;
    bool DepoisCancelar() override;

    void lblbtnIncluirChequeClick();
    void lblbtnExcluirChequeClick();
    void lblbtnExecRecupClick();
    bool PesquisarEmpresaCheque(bool Mostrar, bool Aux);

    TDmCheque& Dm() const;
    Dataset& Lote() const;
    bool EmLote() const;

    QStackedWidget* stkPaginas = nullptr;
    QWidget* tbiAlterar = nullptr;
    QWidget* tbiIncluir = nullptr;
    QComboBox* cbxAuxStatus = nullptr;
    QLineEdit* edtAuxEmpresa_Ref = nullptr;
    QLineEdit* edtAuxEmpresa_Razao = nullptr;
    QLineEdit* edtAuxAgencia = nullptr;
    QLineEdit* edtAuxNumero = nullptr;
    QLineEdit* edtEmpresa_Ref = nullptr;
    QLineEdit* edtNumero = nullptr;
    QPushButton* lblbtnIncluirCheque = nullptr;
    QPushButton* lblbtnExcluirCheque = nullptr;
    QPushButton* btnExecRecup = nullptr;
    TListView* lvVirtual = nullptr;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void AoMudarModo(bool Editando) override;

private:
    void novaLinhaLote(std::int64_t empresa, const std::string& razao);
    QWidget* montarPagina(const QString& prefixo);

    QPointer<TfrmGridPadrao> empresas_;
    bool buscarApos_ = false;
};

} // namespace qv
