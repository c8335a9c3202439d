#pragma once

#include "app/TfrmPadrao.h"
#include "data/base/EsperaProcesso.h"
#include "printing/relatorios/EscolhaRelatorio.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

class TDmGerarRelatorio;
class TEsperaProcesso;

// The report chooser: the report service's definitions by section, the
// user's favourites, filter panels built from the server's filter
// definitions, and the report produced by the server, downloaded and opened.
class TfrmGerarRelatorio : public TfrmPadrao {
    Q_OBJECT
public:
    TfrmGerarRelatorio(QWidget* owner, ModoCriacao modo = ModoCriacao::Create);
    ~TfrmGerarRelatorio() override;
    void FormCreate() override;

    // A filter panel: the report table it filters and its definitions.
    struct Painel {
        char letra = 'A';
        QFrame* frame = nullptr;
        QComboBox* campo1 = nullptr;
        QComboBox* campo2 = nullptr;
        TabelaFiltro tabela;
        std::vector<DefinicaoFiltro> definicoes;
        bool ativo = false;
    };

    void cbxFiltroRelatorioChange();
    void lvwRelatoriosItemClickEx(QTreeWidgetItem* item, int coluna);
    void lvwRelatoriosItemClick();
    void lblbtnGerarRelatorioClick();
    void lblbtnGerarRelatorioBaseClick();
    void lblbtnCancelarRelatorioBaseClick();
    // Suggestions of the text filter being typed: Up/Down move, others ask.
    void SugestoesTecla(QLineEdit* edt, int tecla);
    void ListBox1Click(int linha);

    bool Emitindo() const;
    TEsperaProcesso& Espera() { return *espera_; }
    const DefinicaoRelatorio* Selecionado() const;
    Painel& PainelA() { return painelA_; }
    Painel& PainelB() { return painelB_; }
    // The request as it would be posted now (process reference aside).
    TClassEmitirRelatorio MontarPedido() const;

    // Opens the downloaded PDF; tests replace it.
    std::function<void(const std::string& arquivo)> AbrirArquivo;

    bool isPesquisaA = false;
    bool isPesquisaB = false;
    QString NomeFuncaoFiltro;
    QLineEdit* SenderTEditFiltro = nullptr;
    std::int32_t RefProcessoRelatorio = 0;
    std::string FVersao;

    QWidget* lytEsquerda = nullptr;
    QComboBox* cbxFiltroRelatorio = nullptr;
    QTreeWidget* lvwRelatorios = nullptr;
    QWidget* lytCentro = nullptr;
    QPushButton* lblbtnGerarRelatorio = nullptr;
    QFrame* rtgGerarRelatorio = nullptr;
    QLabel* lblGerarRelatorio = nullptr;
    QListWidget* ListBox1 = nullptr;
    QRadioButton* btnPDF = nullptr;
    QRadioButton* btnCsv = nullptr;
    QPushButton* lblbtnGerarRelatorioBase = nullptr;
    QPushButton* lblbtnCancelarRelatorioBase = nullptr;
    QLabel* lblGerarRelatorioBase = nullptr;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void Buscar(const std::string& filtro);
    void PreencherSessoes();
    void PreencherLista();
    void MontarPaineis(const DefinicaoRelatorio& d);
    void MontarPainel(Painel& p, const TabelaFiltro& t, std::int32_t referencia);
    void MontarCampo(Painel& p, int filtro);
    void RemoverCampos(Painel& p, int filtro);
    ValorFiltro LerValor(const Painel& p, int filtro) const;
    void FimEspera();
    void EsperaTerminou(EsperaProcesso::Situacao s);

    std::unique_ptr<TDmGerarRelatorio> DmGerarRelatorio;
    std::vector<DefinicaoRelatorio> definicoes_;
    std::vector<DefinicaoRelatorio> lista_;
    Painel painelA_, painelB_;
    TEsperaProcesso* espera_ = nullptr;
    bool emitindo_ = false;
};

} // namespace qv
