#include "printing/boleto/FichaBoleto.h"

#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"
#include "platform/dataset/Dataset.h"
#include "printing/boleto/CodigoBarras.h"
#include "printing/report/Report.h"
#include "printing/report/ReportError.h"
#include "printing/report/ReportRenderer.h"

namespace qv::boleto {

Result<void> gerarPdfBoleto(const FichaBoleto& ficha, const std::filesystem::path& modelo,
                            const std::filesystem::path& destino) {
    // The typeable line comes from the bar code, so both always agree.
    auto linha = linhaDigitavel(ficha.CodigoBarras);
    if (!linha)
        return linha.error();
    const std::pair<const char*, const std::string*> campos[] = {
        {"BancoNome", &ficha.BancoNome},
        {"BancoNumero", &ficha.BancoNumero},
        {"LinhaDigitavel", &*linha},
        {"CodigoBarras", &ficha.CodigoBarras},
        {"LocalPagamento", &ficha.LocalPagamento},
        {"Vencimento", &ficha.Vencimento},
        {"Cedente", &ficha.Cedente},
        {"CedenteCompleto", &ficha.CedenteCompleto},
        {"CedenteDocumento", &ficha.CedenteDocumento},
        {"AgenciaCodigo", &ficha.AgenciaCodigo},
        {"DataDocumento", &ficha.DataDocumento},
        {"NumeroDocumento", &ficha.NumeroDocumento},
        {"EspecieDoc", &ficha.EspecieDoc},
        {"Aceite", &ficha.Aceite},
        {"DataProcessamento", &ficha.DataProcessamento},
        {"NossoNumero", &ficha.NossoNumero},
        {"Carteira", &ficha.Carteira},
        {"ValorDocumento", &ficha.ValorDocumento},
        {"Desconto", &ficha.Desconto},
        {"Instrucoes", &ficha.Instrucoes},
        {"Sacado", &ficha.Sacado},
        {"SacadoCompleto", &ficha.SacadoCompleto},
    };
    const std::string moeda = "R$", vazio;
    try {
        Dataset ds("Boleto");
        for (const auto& [nome, valor] : campos)
            ds.addField(nome, FieldType::Text);
        for (const char* nome : {"UsoBanco", "Moeda", "Quantidade", "ValorUnitario", "Vazio"})
            ds.addField(nome, FieldType::Text);
        ds.open();
        ds.append();
        for (const auto& [nome, valor] : campos)
            ds.fieldByName(nome).setString(*valor);
        ds.fieldByName("Moeda").setString(moeda);
        ds.post();

        const std::filesystem::path arquivo =
            std::filesystem::exists(modelo) ? modelo : dataFolder() / "relatorios" / "Boleto.fr3";
        report::Report r(report::ReportTemplate::fromFile(arquivo));
        r.setDataset("Boleto", &ds);
        const report::PreparedReport pronto = r.prepare();
        report::PdfInfo info;
        info.title = "Boleto " + ficha.NossoNumero;
        info.creator = "Quorvel";
        writeFileAtomically(destino, report::renderPdf(pronto, info));
        return {};
    } catch (const std::exception& e) {
        return Error{0, std::string("Não foi possível gerar o PDF do boleto: ") + e.what()};
    }
}

} // namespace qv::boleto
