#include "mvlib/shape_model.h"

namespace mv {

// Interim: the matcher lands next.
Herror create_scaled_shape_model(const Object&, const Tuple&, const Tuple&, const Tuple&, const Tuple&, const Tuple&,
                                 const Tuple&, const Tuple&, const Tuple&, const Tuple&, const Tuple&, const Tuple&,
                                 Tuple*)
{
    return H_ERR_INTERNAL;
}
Herror create_shape_model(const Object&, const Tuple&, const Tuple&, const Tuple&, const Tuple&, const Tuple&,
                          const Tuple&, const Tuple&, const Tuple&, Tuple*)
{
    return H_ERR_INTERNAL;
}
Herror set_shape_model_param(const Tuple&, const Tuple&, const Tuple&) { return H_ERR_HANDLE; }
Herror set_shape_model_origin(const Tuple&, const Tuple&, const Tuple&) { return H_ERR_HANDLE; }
Herror get_shape_model_contours(Object*, const Tuple&, const Tuple&) { return H_ERR_HANDLE; }
Herror find_scaled_shape_model(const Object&, const Tuple&, const Tuple&, const Tuple&, const Tuple&, const Tuple&,
                               const Tuple&, const Tuple&, const Tuple&, const Tuple&, const Tuple&, const Tuple&,
                               Tuple*, Tuple*, Tuple*, Tuple*, Tuple*)
{
    return H_ERR_HANDLE;
}
Herror find_shape_model(const Object&, const Tuple&, const Tuple&, const Tuple&, const Tuple&, const Tuple&,
                        const Tuple&, const Tuple&, const Tuple&, const Tuple&, Tuple*, Tuple*, Tuple*, Tuple*)
{
    return H_ERR_HANDLE;
}
Herror clear_shape_model(const Tuple&) { return H_ERR_HANDLE; }

} // namespace mv
