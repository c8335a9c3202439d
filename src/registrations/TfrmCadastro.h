#pragma once

#include "app/TfrmGridPadrao.h"

#include <QPointer>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace qv {

class Dataset;
class TClassBase;
class TDmEntidade;

// What a registration screen states at creation.
struct DefCadastro {
    QString permissao; // permission form name; also the table of its search fields
    int tabela = 0;    // catalog table of slot 1
    QString busca;     // search resource ("Rota/excluido=false&")
    QString titulo;    // title bar
    int paginacao = 50; // rows a page; 0 for one page
    bool opcoes = true; // view, edit and delete offered
    bool primeiraBusca = true; // searches once the search fields have arrived
};

// A code edit that links the record to another registration: the lookup
// form (created once, on first use), the caption of its not-found warning
// and the fields copied from the picked row (the first pair is the code).
struct BuscaVinculada {
    QString mensagem;
    QLineEdit* edtCodigo = nullptr;
    std::function<TfrmGridPadrao*(QWidget* dono)> criar;
    std::vector<std::pair<QString, QString>> campos; // lookup row field -> this record's field
    std::function<void(Dataset& escolhido)> aoEscolher;
    std::function<void()> depois; // runs after every lookup, found or not
    QPointer<TfrmGridPadrao> form;
};

// The list-and-edit registration every simple screen is: it states its
// settings in a `DefCadastro`, loads its edit page from its .ui file and
// fills only the hooks it adds to. The base gives the creation order, the
// binding by name, the new record's status and date, the save and delete
// through the screen's data module, the linked-code lookups and the combos
// that store an item index or the item's leading characters.
class TfrmCadastro : public TfrmGridPadrao {
    Q_OBJECT
public:
    TfrmCadastro(QWidget* owner, ModoCriacao modo, DefCadastro def, std::unique_ptr<TDmEntidade> dm);
    ~TfrmCadastro() override;

    void FormCreate() override;
    void ConfigurarModoEdicao(bool) override {}
    void VincularTabelas() override;
    void AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar) override;
    // "id" searches the key; a "DateTime" field itself; the rest as `OrdemPadrao` says.
    QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;

    const DefCadastro& Definicao() const { return def_; }
    TDmEntidade& Modulo() const { return *dm_; }

    // The lookup of a linked code (silent with the code typed, or the modal list).
    bool CarregarVinculo(BuscaVinculada& b, bool Mostrar);
    // Whether the main table is being inserted or edited.
    bool Editando() const;

protected:
    // The data object of the main table, to be filled from the edited row.
    virtual std::unique_ptr<TClassBase> NovoObjeto() const = 0;
    virtual bool Incluir(TClassBase& objeto);
    virtual bool Alterar(TClassBase& objeto);
    virtual bool Excluir(const std::string& referencia);
    // What a screen adds once the new record has its status and date.
    virtual void Preparar(bool Inserir, bool Alterar, bool Visualizar);
    // The detail rows of a master record, saved after it with its key.
    virtual bool GravarItens(std::int64_t /*referencia*/) { return true; }
    // Search order for a field other than "id" and "DateTime" fields.
    virtual QString OrdemPadrao(const QString& filtroServidor) const { return filtroServidor; }

    // Moves the pages of the .ui's tab control `tbcPaginas` into `tbcDados`.
    void AdicionarPaginas(QWidget* desenho);
    // Controls that cannot be typed into while a record is only viewed.
    void SomenteLeituraEmVisualizacao(std::initializer_list<QWidget*> controles);
    // Exit of the code edit searches silently, the button opens the list.
    BuscaVinculada& LigarBusca(BuscaVinculada b, QAbstractButton* botao);
    // A combo that stores its item index as decimal text.
    void ComboPorIndice(QComboBox* cbx, const char* campo);
    // A combo that stores the first `n` characters of its item; `depois`
    // runs after each change the user makes.
    void ComboPorInicio(QComboBox* cbx, const char* campo, int n, std::function<void()> depois = {});
    // Shows the stored values in the index and leading-character combos.
    void PosicionarCombos();

    Dataset* Tabela() const { return TabelaPrincipal(); }
    void PorEmEdicao();
    QString Valor(const char* campo) const;
    void Escrever(const char* campo, const QString& valor);

private:
    struct ComboCodigo {
        QComboBox* cbx;
        QString campo;
        int inicio; // 0: by index
        std::function<void()> depois;
    };
    void aoMudarCombo(const ComboCodigo& c);

    DefCadastro def_;
    std::unique_ptr<TDmEntidade> dm_;
    std::vector<std::unique_ptr<BuscaVinculada>> buscas_;
    std::vector<ComboCodigo> combos_;
    std::vector<QPointer<QWidget>> leitura_;
    bool posicionando_ = false;
};

} // namespace qv
