#include "records/editors/PainelNotaFiscalEditor.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>


namespace qv {
namespace {

FabricaPainelNotaFiscal& fabrica() {
    static FabricaPainelNotaFiscal f;
    return f;
}

// The page while no fiscal screen is installed.
class NotaFiscalIndisponivel final : public PainelNotaFiscalEditor {
public:
    explicit NotaFiscalIndisponivel(QWidget* dono) : w_(new QWidget(dono)) {
        w_->setObjectName(QStringLiteral("lytPrincipalNotaFiscal"));
        auto* l = new QVBoxLayout(w_);
        auto* aviso = new QLabel(QString::fromUtf8("A emissão de Nota Fiscal por esta tela ainda não está disponível."),
                                 w_);
        aviso->setObjectName(QStringLiteral("lblNotaFiscalIndisponivel"));
        aviso->setWordWrap(true);
        aviso->setAlignment(Qt::AlignCenter);
        l->addWidget(aviso);
    }
    QWidget* Layout() override { return w_; }
    void Zerar() override {}
    void SetVisualizar(bool) override {}
    void ConfigurarNotaFiscal(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void ConfigurarEmpresa(std::int32_t, std::int32_t) override {}
    void ConfigurarTributacaoProduto() override {}
    void ConfigurarValorImpostos() override {}
    bool isNFEmitir() const override { return false; }
    void PreencherRegistroNotaFiscal(TClassRegistroCompleto&) override {}
    Currency TotalNotaFiscal() const override { return {}; }
    bool DevolucaoVisivel() const override { return false; }
    std::int32_t DevolucaoRef() const override { return 0; }
    bool Disponivel() const override { return false; }

private:
    QWidget* w_;
};

} // namespace

void InstalarPainelNotaFiscal(FabricaPainelNotaFiscal f) { fabrica() = std::move(f); }

std::unique_ptr<PainelNotaFiscalEditor> CriarPainelNotaFiscal(QWidget* dono) {
    if (fabrica())
        return fabrica()(dono);
    return std::make_unique<NotaFiscalIndisponivel>(dono);
}

} // namespace qv
