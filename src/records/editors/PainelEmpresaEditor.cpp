#include "records/editors/PainelEmpresaEditor.h"

#include <QPointer>

#include "app/TListView.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmEmpresa.h"

namespace qv {
namespace {

// The party registration in consultation mode, hosted in the page.
class PainelListaEmpresas final : public PainelEmpresaEditor {
public:
    explicit PainelListaEmpresas(QWidget* dono)
        : form_(CriarFormulario<TfrmEmpresa>(dono, ModoCriacao::CreateSemLinkDiretoConsulta)) {
        form_->hide();
    }
    ~PainelListaEmpresas() override { delete form_.data(); }

    QWidget* Layout() override { return form_->lytPrincipal; }
    QWidget* Lista() override { return form_->lvwListagem; }
    void Zerar() override {
        form_->FiltroAtual.clear();
        form_->btnBuscarNovoClick(nullptr);
    }
    void SetVisualizar(bool v) override { form_->pnlPesquisa->setVisible(!v && form_->isPesquisa); }
    bool Carregar(std::int32_t referencia) override {
        form_->FiltroAtual = "id=" + std::to_string(referencia) + "&";
        form_->btnBuscarNovoClick(nullptr);
        form_->FiltroAtual.clear();
        Dataset* t = form_->TabelaPrincipal();
        if (!t || !t->isActive() || t->isEmpty())
            return false;
        t->first();
        form_->lvwListagem->setItemIndex(0);
        return true;
    }
    std::optional<EmpresaEscolhida> Atual() override {
        form_->PosicionaTabelaPrincipal();
        Dataset* t = form_->TabelaPrincipal();
        if (!t || !t->isActive() || t->isEmpty() || t->eof())
            return std::nullopt;
        auto inteiro = [t](const char* c) {
            auto f = t->findField(c);
            return f ? f->asInteger() : 0;
        };
        EmpresaEscolhida e;
        e.referencia = inteiro("referencia");
        if (auto f = t->findField("Status"))
            e.Status = f->asString();
        e.TabelaProduto_Ref = inteiro("TabelaProduto_Ref");
        e.Vendedor_Ref = inteiro("Vendedor_Ref");
        if (auto f = t->findField("LimiteCredito"))
            e.LimiteCredito = f->asCurrency();
        if (e.referencia <= 0)
            return std::nullopt;
        return e;
    }

private:
    QPointer<TfrmEmpresa> form_;
};

} // namespace

std::unique_ptr<PainelEmpresaEditor> CriarPainelEmpresa(QWidget* dono) {
    return std::make_unique<PainelListaEmpresas>(dono);
}

} // namespace qv
