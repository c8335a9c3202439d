#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/modules/TDmEntidade.h"
#include "platform/dataset/Dataset.h"

// The report service's module: definitions, a report request and the
// download of the finished file. Every request goes to the "Rel" service.
namespace qv {

class TClassEmitirRelatorio;

// A printout the back end makes by number when the company has no report
// definition of that name.
struct RelatorioPadrao {
    std::int32_t referencia;
    std::string_view nome;
};

class TDmGerarRelatorio : public TDmEntidade {
public:
    TDmGerarRelatorio();
    bool Buscar(const std::string& Filtro, Callback FuncaoSucessoBusca = {}, Callback FuncaoErroBusca = {});
    // The definition named `NomeRel` into slot 2; one attempt.
    bool RetornoReferenciaRelatorio(const std::string& NomeRel);
    bool EmitirRelatorio(TClassEmitirRelatorio& Obj);
    // The path of the downloaded file under the per-user "Relatorio" folder;
    // empty when nothing came.
    std::string ResgatarRelatorio(std::int32_t Relatorio_Ref, const std::string& versao);
};

// The built-in reports' tables and where their clients point: the company
// data on the main service, the report datasets on the report service. The
// report runner fills the tables; a table without fields takes the columns
// of its first reply.
class TDmRelatorio {
public:
    TDmRelatorio();
    std::string RESTClientMEmpresa;
    std::string RESTClient;
    std::string RESTClient2;
    std::string RESTClient3;
    std::string RESTClientFiltro;
    std::string RESTClientCbx;

    Dataset memTable{"memTable"};
    Dataset memTable2{"memTable2"};
    Dataset memTable3{"memTable3"};
    Dataset memPedido{"memPedido"}; // the order print's fixed fields
    Dataset memMEmpresa{"memMEmpresa"};
    Dataset memFiltro{"memFiltro"};
    Dataset memCombo{"memCombo"};
};

} // namespace qv
