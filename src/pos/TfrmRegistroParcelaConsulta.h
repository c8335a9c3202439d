#pragma once

#include "app/TfrmPadrao.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QListWidget;

namespace Ui {
class TfrmRegistroParcelaConsulta;
}

namespace qv {

// Called with the operator's choice: true to add the selected payment type.
using TProcAdicionaTipoDocumentoVenda = std::function<void(bool Sucesso)>;

// A payment type as the list shows it.
struct TipoDocumentoPicker {
    std::int32_t referencia = 0;
    std::string Descricao;
    std::string tipo_Integracao_Cartao;
};

// The payment-type picker of the checkout: the active payment types in
// large rows; Enter or a click adds the selected one, Esc cancels. It never
// hides itself: the checkout's callback decides.
class TfrmRegistroParcelaConsulta : public TfrmPadrao {
    Q_OBJECT
public:
    // The active payment types; unset: the back end's ("status=ativo").
    using FonteTipos = std::function<std::vector<TipoDocumentoPicker>()>;
    TfrmRegistroParcelaConsulta(QWidget* owner, ModoCriacao modo = ModoCriacao::Create, FonteTipos fonte = {});
    ~TfrmRegistroParcelaConsulta() override;

    void FormCreate() override;
    void RepasseFrmPadrao(TfrmPadrao* Funcao) { FfrmPadrao = Funcao; }
    void RepasseFuncaoAdicionaTipoDocumento(TProcAdicionaTipoDocumentoVenda Funcao) {
        FProcAdicionaTipoDocumentoVenda = std::move(Funcao);
    }
    // The rows again from the back end's active types.
    void Carregar();
    void Preencher(const std::vector<TipoDocumentoPicker>& tipos);

    void lblAdicionarTipoDocumentoClick();
    void lblCancelarTipoDocumentoClick();
    // Enter or Esc in the list; true when the key was taken.
    bool ltbParcelaKeyDown(int tecla);

    // The selected row's type; null when none is selected.
    const TipoDocumentoPicker* Selecionado() const;
    QListWidget* ltbParcela() const;
    bool Ocupado() const { return ocupado_; }
    // The callback running now came from a key press on the list.
    bool PorTecla() const { return porTecla_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void chamar(bool sucesso);

    std::unique_ptr<Ui::TfrmRegistroParcelaConsulta> ui_;
    FonteTipos fonte_;
    std::vector<TipoDocumentoPicker> tipos_;
    TfrmPadrao* FfrmPadrao = nullptr;
    TProcAdicionaTipoDocumentoVenda FProcAdicionaTipoDocumentoVenda;
    bool ocupado_ = false;
    bool porTecla_ = false;
};

} // namespace qv
