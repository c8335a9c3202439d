#include "operations/TDmFechamentoCaixa.h"

#include "data/common/Config.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"

namespace qv {

namespace {

// The cash number as one path segment: blank is "XXX", and its "/" and "&"
// take the escapes the back end undoes.
std::string segmentoCaixa(const std::string& numeroCaixa) {
    const std::string n = text::trim(numeroCaixa);
    if (n.empty())
        return "XXX";
    return text::replaceAll(text::replaceAll(n, "/", "!@"), "&", "!~");
}

std::string caminho(const char* recurso, std::int32_t usuario, const std::string& numeroCaixa) {
    return std::string(recurso) + "/" + std::to_string(usuario) + "/" + std::to_string(config()->RefCliente) + "/" +
           segmentoCaixa(numeroCaixa);
}

std::string texto(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f ? f->asString() : std::string();
}

Currency valor(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f ? f->asCurrency() : Currency();
}

std::int32_t inteiro(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f ? f->asInteger() : 0;
}

bool conta(Dataset& t, std::int32_t usuario, const std::string& numeroCaixa) {
    return texto(t, "Aberto") == "S" && inteiro(t, "Usuario_Ref") == usuario && texto(t, "NumeroCaixa") == numeroCaixa;
}

// Whether the slot holds rows that came from the back end.
bool comLinhas(Dataset& t) { return t.isActive() && !t.isEmpty() && t.state() != DatasetState::Insert; }

} // namespace

TDmFechamentoCaixa::TDmFechamentoCaixa() : TDmBase("uDmFechamentoCaixa") {}

bool TDmFechamentoCaixa::AbrirCaixa(std::int32_t usuario, const std::string& numeroCaixa) {
    return AlterarPut(caminho("FechamentoCaixaAbrirCaixa", usuario, numeroCaixa), nullptr,
                      "Alerta#Não foi possível abrir o caixa. Tente novamente.");
}

bool TDmFechamentoCaixa::FecharCaixa(std::int32_t usuario, const std::string& numeroCaixa) {
    return AlterarPost(caminho("FechamentoCaixaFecharCaixa", usuario, numeroCaixa), nullptr, nullptr, nullptr,
                       "Alerta#Não foi possível fechar o caixa. Tente novamente.");
}

bool TDmFechamentoCaixa::Buscar(const std::string& filtro, Callback funcaoErro, Callback funcaoSucesso) {
    const std::string prefixo = IsTabelaLocal ? "" : "excluido=false&";
    return Buscar01(SlotCaixa, TabelaCaixa, true, true, std::move(funcaoErro), std::move(funcaoSucesso),
                    "FechamentoCaixaBuscarCaixa/" + prefixo + filtro);
}

bool TDmFechamentoCaixa::VerificaCaixaAberto(std::int32_t usuario, const std::string& numeroCaixa) {
    try {
        Dataset& t = memTable(SlotCaixa);
        if (!comLinhas(t))
            return false;
        for (t.first(); !t.eof(); t.next())
            if (conta(t, usuario, numeroCaixa))
                return true;
    } catch (const std::exception&) {
    }
    return false;
}

void TDmFechamentoCaixa::ZerarTotais() {
    vRecebido = vPago = vTotal = vSuprimento = vSangria = Currency();
    vDataAbertura.clear();
    vNomeUsuario.clear();
}

void TDmFechamentoCaixa::CalcularTotal(std::int32_t usuario, const std::string& numeroCaixa) {
    try {
        Dataset& t = memTable(SlotCaixa);
        if (comLinhas(t))
            for (t.first(); !t.eof(); t.next()) {
                if (!conta(t, usuario, numeroCaixa))
                    continue;
                const std::string tipo = text::trim(texto(t, "TipoRegistro"));
                if (tipo == "C" || tipo == "DC" || tipo == "TC")
                    vRecebido += valor(t, "TotalTipo");
                else if (tipo == "D" || tipo == "DD" || tipo == "TD")
                    vPago += valor(t, "TotalTipo");
                const DateTime abertura = t.fieldByName("DataHoraAbertura").asDateTime();
                vDataAbertura = abertura.toDays() > 1 ? abertura.toBrazilianDateTime() : std::string();
                vNomeUsuario = texto(t, "Nome");
                vSuprimento += valor(t, "Suprimento");
                vSangria += valor(t, "Sangria");
            }
    } catch (const std::exception&) {
    }
    vTotal = vRecebido - vPago + vSuprimento - vSangria;
}

std::int32_t TDmFechamentoCaixa::ReferenciaCaixa() {
    Dataset& t = memTable(SlotCaixa);
    if (!comLinhas(t))
        return 0;
    for (t.first(); !t.eof(); t.next())
        if (texto(t, "Aberto") == "S")
            return inteiro(t, "Referencia");
    t.first();
    return inteiro(t, "Referencia");
}

std::string FiltroCaixaAberto(std::int32_t usuario, const std::string& numeroCaixa) {
    std::string f = "usuario=" + std::to_string(usuario) + "&aberto=S";
    if (const std::string n = text::trim(numeroCaixa); !n.empty())
        f += "&numerocaixa=" + text::replaceAll(text::replaceAll(n, "/", "!@"), "&", "!~");
    return f;
}

} // namespace qv
