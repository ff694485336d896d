unit UnGeoUnits;
interface
const
  UnitSuffix = 'px';

implementation
end.
