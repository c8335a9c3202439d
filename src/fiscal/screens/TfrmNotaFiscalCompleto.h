#pragma once

#include "app/TfrmGridPadrao.h"

#include <functional>
#include <memory>

class QPushButton;

namespace qv {

class TDmEntidade;
class TDmRegistroFiscal;

// The NF-e list ("Nota Fiscal" of the menu): the NF headers of every record,
// newest first, with their status, and the fiscal actions on the selected
// note through the back end's fiscal service.
class TfrmNotaFiscalCompleto : public TfrmGridPadrao {
    Q_OBJECT
public:
    TfrmNotaFiscalCompleto(QWidget* owner, ModoCriacao modo);
    ~TfrmNotaFiscalCompleto() override;

    void FormCreate() override;
    void VincularTabelas() override {}
    void ConfigurarModoEdicao(bool) override {}
    void AntesInserirAlterarVisualizar(bool, bool, bool) override {}
    QString ValidarAlteracao(bool isAlteracao, bool isExclusao) override;
    QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) override;
    void ItemListagemPreenchido(TListView* lvw, TListViewItem* item, const QString& NomeLvw) override;

    void btnImprimirDanfeClick();
    void btnReenviarClick();
    void btnCancelarNFClick();
    void btnInutilizarNFClick();
    void btnInutilizarNfListaClick();
    void btnLogNFeClick();
    void btnSintegraClick();
    void lblbtnSpedFiscalClick();
    void lblbtnSpedPisCofinsClick();
    void btnCartaCorrecaoClick();
    void btnReenviarEmailClick();
    void btnEspelhoNFClick();
    void btnExportarXMLClick();
    void lblbtnManifestacaoDestinatarioClick();
    void btnCheckListClick();
    void ImprimirDANFE();
    void ReenviarEmailNFe();

    // The tax-file request forms (0 Sintegra, 1 SPED Fiscal, 2 SPED
    // Contribuições), set by the program that has them; each runs modally.
    static inline std::function<void(QWidget*, int)> AbrirArquivoFiscal;

    QPushButton *btnImprimirDanfe, *btnReenviar, *btnCancelarNF, *btnInutilizarNF, *btnInutilizarNfLista,
        *btnCartaCorrecao, *btnReenviarEmail, *btnEspelhoNF, *btnExportarXML, *btnLogNFe,
        *lblbtnManifestacaoDestinatario, *btnCheckList, *btnSintegra, *lblbtnSpedFiscal, *lblbtnSpedPisCofins;

private:
    // Refuses while the main window reports background work.
    bool VerificarProcessoEmAndamento();
    void abrirArquivoFiscal(int tipo);
    void ImprimirEspelhoNF(const std::string& ArquivoPDF, bool GerarPDF);
    // The selected row's field, after moving the table to it.
    std::string campo(const char* nome);
    std::unique_ptr<TDmEntidade> dmLista_;
    std::unique_ptr<TDmRegistroFiscal> DmRegistroFiscal;
};

} // namespace qv
